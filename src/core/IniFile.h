// The INI files beside the program ("SETTINGS.INI", "FIRM_SETTINGS.INI", ...): UTF-8
// text, case-insensitive keys, raw values (no quote or comma processing), a missing key
// gives the caller's default. Every write stores the whole file through a save file, so a
// crash never leaves it half-written.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    QString FileName() const { return m_fileName; }
    // False when the file exists but could not be read; the object then acts as empty.
    bool Loaded() const { return m_loaded; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;                      // in file order
    QStringList ReadSection(const QString& section) const; // keys, in file order

    // Each write stores the file at once; false when it could not be stored.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool DeleteKey(const QString& section, const QString& key);
    bool EraseSection(const QString& section);

    // Groups many writes into one store: between BeginUpdate and EndUpdate the writes
    // change only the memory copy; EndUpdate stores the file.
    void BeginUpdate();
    bool EndUpdate();

private:
    bool Store();
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_fileName;
    bool m_loaded = true;
    int m_updateDepth = 0;
};
