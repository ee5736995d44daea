// The INI files beside the program ("SETTINGS.INI", "FIRM_SETTINGS.INI", ...): case-
// insensitive keys, raw values (no quote or comma processing), a missing key gives the
// caller's default. Every write stores the whole file through a save file, so a crash
// never leaves it half-written.
//
// A file is read as UTF-8 (with or without its byte-order mark), as UTF-16 (little or big
// endian, with its mark) or, when its bytes are no UTF-8, as Windows-1251, as the Windows
// program of the publisher writes its INI files; it is stored again in the form it was
// read in (a new file as UTF-8). A file that cannot be read as text is never overwritten.
// A file the program creates is readable by its owner only: the settings files hold
// enciphered passwords and tax numbers.
//
// A file is read and decoded once for as long as it stays as it was on disk; the objects that
// read it meanwhile share that reading, and a store becomes the reading of the next access.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// The text of a one-line field as one line: each run of line breaks (CR, LF, the vertical
// tab, the form feed, NEL and the Unicode line and paragraph separators) becomes one
// blank, and breaks before the first or after the last character go. The one rule for
// line breaks pasted into a field, whether it is kept in the database or the settings.
QString JoinedLines(const QString& text);
// The text as one line that an INI value can hold: JoinedLines, and the control
// characters other than the tab dropped. Every value written goes through it, so no value
// can start a line (a section) of its own.
QString SingleLineText(const QString& text);

// Removes from `folder` the working copies that a save of the program's settings files
// ("SETTINGS.INI", "FIRM_SETTINGS.INI") leaves behind when the program is stopped during
// it: the file's name followed by a dot and six letters or digits. A copy changed within
// the last minute may be the save of another running copy, and stays. Answers the names
// removed.
QStringList RemoveStaleWorkingCopies(const QString& folder);

// How many times a settings file has been read from disk and decoded in this run: once per
// state of each file, however many objects read it.
qint64 SettingsFileReads();

class TIniFile
{
  public:
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    QString FileName() const { return m_fileName; }
    // False when the file exists but could not be read or decoded; the object then acts
    // as empty and stores nothing.
    bool Loaded() const { return m_loaded; }
    // Why the file could not be read or the last write was not stored: a Ukrainian
    // sentence that names the file, for the caller's message; empty when nothing failed.
    QString ErrorText() const { return m_error; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;                      // in file order
    QStringList ReadSection(const QString& section) const; // keys, in file order

    // Each write stores the file at once; false when it could not be stored. A section
    // name holding "]" or a control character, or a key holding "=" or a control
    // character (or starting like a section or a comment), cannot be written back as
    // itself: such a write is refused and nothing is stored.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool DeleteKey(const QString& section, const QString& key);
    bool EraseSection(const QString& section);

    // Groups many writes into one store: between BeginUpdate and EndUpdate the writes
    // change only the memory copy; EndUpdate stores the file. When one of the writes was
    // refused, EndUpdate stores nothing and returns false: the file stays as it was.
    void BeginUpdate();
    bool EndUpdate();

    struct Impl;

  private:
    static std::shared_ptr<Impl> Read(const QString& fileName, QByteArray& data);
    // Makes the memory copy this object's own before it changes (it is shared with the
    // other readers of the same file otherwise).
    void Detach();
    bool Store();
    bool Refuse(const QString& why);
    std::shared_ptr<Impl> d;
    QString m_fileName;
    QString m_error;
    bool m_loaded = true;
    bool m_refused = false; // a write of the current batch was refused
    int m_updateDepth = 0;
};
