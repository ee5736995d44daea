#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
// Values are kept as the UTF-8 bytes they are; SimpleIni converts nothing.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
#include <list>
#include <string>

struct TIniFile::Impl {
    CSimpleIniA ini{true, false, false};
};

namespace {
std::string U8(const QString& s) { return s.toUtf8().toStdString(); }
QString Q(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

template <typename Entries>
QStringList InLoadOrder(Entries entries)
{
    entries.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& e : entries)
        out << Q(e.pItem);
    return out;
}
}  // namespace

TIniFile::TIniFile(const QString& fileName) : d(std::make_unique<Impl>()), m_fileName(fileName)
{
    d->ini.SetSpaces(false);
    QFile f(fileName);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        m_loaded = false;
        return;
    }
    const QByteArray data = f.readAll();
    if (d->ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
        d->ini.Reset();
        m_loaded = false;
    }
}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const char* v = d->ini.GetValue(U8(section).c_str(), U8(key).c_str(), nullptr);
    return v ? QString::fromUtf8(v) : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const char* v = d->ini.GetValue(U8(section).c_str(), U8(key).c_str(), nullptr);
    if (!v)
        return def;
    bool ok = false;
    const QString s = QString::fromUtf8(v).trimmed();
    int r = s.toInt(&ok);
    if (!ok && s.startsWith(QLatin1String("$")))
        r = s.mid(1).toInt(&ok, 16);
    else if (!ok && s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        r = s.mid(2).toInt(&ok, 16);
    return ok ? r : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return d->ini.GetSection(U8(section).c_str()) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return d->ini.GetValue(U8(section).c_str(), U8(key).c_str(), nullptr) != nullptr;
}

QStringList TIniFile::ReadSections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    return InLoadOrder(names);
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(U8(section).c_str(), names);
    return InLoadOrder(names);
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    d->ini.SetValue(U8(section).c_str(), U8(key).c_str(), U8(value).c_str());
    return Store();
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    d->ini.Delete(U8(section).c_str(), U8(key).c_str());
    return Store();
}

bool TIniFile::EraseSection(const QString& section)
{
    d->ini.Delete(U8(section).c_str(), nullptr);
    return Store();
}

void TIniFile::BeginUpdate() { ++m_updateDepth; }

bool TIniFile::EndUpdate()
{
    if (m_updateDepth > 0)
        --m_updateDepth;
    return Store();
}

bool TIniFile::Store()
{
    if (m_updateDepth > 0)
        return true;
    if (!m_loaded)
        return false;  // never overwrite a file that could not be read
    std::string data;
    if (d->ini.Save(data) < 0)
        return false;
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data.data(), static_cast<qint64>(data.size()));
    return f.commit();
}
