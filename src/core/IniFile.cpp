#include "IniFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
// Values are kept as the UTF-8 bytes they are; SimpleIni converts nothing.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <time.h>

namespace
{
// The forms a settings file is read in and stored back in.
enum class TTextForm { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1251 };

const char* const Cp1251 = "windows-1251";
} // namespace

struct TIniFile::Impl {
    CSimpleIniA ini{true, false, false};
    TTextForm form = TTextForm::Utf8;
    bool crlf = false; // the file's lines end in CR LF
    bool loaded = true;
    QString error; // why the file could not be read
};

namespace
{
// What tells one state of a file on disk from another: a save replaces the file (another
// inode), an edit in place changes its size or its times.
struct TFileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const TFileStamp& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

bool StampOf(const QString& fileName, TFileStamp& stamp)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

// The settings files are read through one object per access, many times a start: each file
// is read and decoded once for as long as it stays as it was, and the objects share that
// reading until one of them changes it.
//
// A file's times have the system's clock tick as their grain, so a change within the tick
// of the reading (same size, same inode) would not show in its stamp: a reading of a file
// changed that recently also keeps a digest of its bytes, which the next access compares.
struct TReadCache {
    std::mutex lock;
    struct TEntry {
        TFileStamp stamp;
        std::shared_ptr<TIniFile::Impl> impl;
        QByteArray digest; // of the bytes read or stored; empty once the stamp tells enough
    };
    QHash<QString, TEntry> entries;
};

TReadCache& ReadCache()
{
    static TReadCache cache;
    return cache;
}

QByteArray Digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// True when the file was changed so lately that a change within the same tick is possible.
bool ChangedLately(const TFileStamp& stamp)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto later = [](const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    };
    const timespec newest = later(stamp.mtime, stamp.ctime) ? stamp.mtime : stamp.ctime;
    return now.tv_sec - newest.tv_sec < 2;
}

void Remember(const QString& key, const TFileStamp& stamp, const std::shared_ptr<TIniFile::Impl>& impl,
              const QByteArray& bytes)
{
    TReadCache& cache = ReadCache();
    const QByteArray digest = ChangedLately(stamp) ? Digest(bytes) : QByteArray();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries.insert(key, {stamp, impl, digest});
}

QString CacheKey(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

std::atomic<qint64> g_reads{0};
} // namespace

namespace
{
std::string U8(const QString& s)
{
    return s.toUtf8().toStdString();
}
QString Q(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

template <typename Entries> QStringList InLoadOrder(Entries entries)
{
    entries.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& e : entries)
        out << Q(e.pItem);
    return out;
}

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A settings file is text: besides the tab and the line breaks it holds no control
// character. Anything else (a NUL, binary bytes) means it was not read as what it is.
bool IsText(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && !IsLineBreak(c);
    });
}

bool StartsWith(const QByteArray& data, const char* mark)
{
    return data.startsWith(QByteArray(mark));
}

// The file's text and the form it was stored in; false when the bytes are no text of
// any form read here.
bool Decode(const QByteArray& data, QString& text, TTextForm& form)
{
    if (StartsWith(data, "\xEF\xBB\xBF")) {
        form = TTextForm::Utf8Bom;
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(QByteArrayView(data).sliced(3));
        return !utf8.hasError() && IsText(text);
    }
    const bool le = StartsWith(data, "\xFF\xFE");
    if (le || StartsWith(data, "\xFE\xFF")) {
        form = le ? TTextForm::Utf16LE : TTextForm::Utf16BE;
        if (data.size() % 2 != 0)
            return false;
        QStringDecoder utf16(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        text = utf16.decode(QByteArrayView(data).sliced(2));
        return !utf16.hasError() && QStringView(text).isValidUtf16() && IsText(text);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = utf8.decode(data);
    if (!utf8.hasError()) {
        form = TTextForm::Utf8;
        return IsText(text);
    }
    form = TTextForm::Windows1251;
    // 0x98 is the one byte the code page leaves without a letter.
    if (data.contains('\x98'))
        return false;
    QStringDecoder cp1251(Cp1251, QStringConverter::Flag::Stateless);
    if (!cp1251.isValid())
        return false;
    text = cp1251.decode(data);
    return !cp1251.hasError() && IsText(text);
}

// The bytes of the text in the given form; false when the form cannot hold the text.
bool Encode(const QString& text, TTextForm form, QByteArray& out)
{
    switch (form) {
    case TTextForm::Utf8:
        out = text.toUtf8();
        return true;
    case TTextForm::Utf8Bom:
        out = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        return true;
    case TTextForm::Utf16LE:
    case TTextForm::Utf16BE: {
        const bool le = form == TTextForm::Utf16LE;
        QStringEncoder utf16(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        out = QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(utf16.encode(text));
        return !utf16.hasError();
    }
    case TTextForm::Windows1251: {
        QStringEncoder cp1251(Cp1251, QStringConverter::Flag::Stateless);
        if (!cp1251.isValid())
            return false;
        out = cp1251.encode(text);
        return !cp1251.hasError();
    }
    }
    return false;
}

bool IsWritableSection(const QString& section)
{
    return !section.contains(QLatin1Char(']')) && std::none_of(section.cbegin(), section.cend(), IsControl);
}

bool IsWritableKey(const QString& key)
{
    const QString k = key.trimmed();
    return !k.isEmpty() && !key.contains(QLatin1Char('=')) && !k.startsWith(QLatin1Char('[')) &&
           !k.startsWith(QLatin1Char(';')) && !k.startsWith(QLatin1Char('#')) &&
           std::none_of(key.cbegin(), key.cend(), IsControl);
}
} // namespace

namespace
{
// What ends a line in text pasted into a field; a settings file itself knows only CR and LF.
bool BreaksFieldLine(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0B:
    case 0x0C:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QString OneLine(const QString& text, bool dropControls)
{
    QString out;
    out.reserve(text.size());
    bool inBreak = false;
    for (const QChar c : text) {
        if (BreaksFieldLine(c)) {
            inBreak = true;
            continue;
        }
        if (dropControls && IsControl(c) && c != QLatin1Char('\t'))
            continue;
        if (inBreak && !out.isEmpty())
            out += QLatin1Char(' ');
        inBreak = false;
        out += c;
    }
    return out;
}
} // namespace

QString JoinedLines(const QString& text)
{
    return OneLine(text, false);
}

QString SingleLineText(const QString& text)
{
    return OneLine(text, true);
}

qint64 SettingsFileReads()
{
    return g_reads.load();
}

QStringList RemoveStaleWorkingCopies(const QString& folder)
{
    // QSaveFile names its working copy after the file it replaces, with ".XXXXXX" added.
    static const QRegularExpression copyName(
        QStringLiteral("^(SETTINGS\\.INI|FIRM_SETTINGS\\.INI)\\.[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QDir dir(folder);
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!copyName.match(entry.fileName()).hasMatch() || entry.lastModified().toUTC() > settled)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            removed << entry.fileName();
    }
    return removed;
}

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName)
{
    TFileStamp stamp;
    if (!StampOf(fileName, stamp)) {
        d = std::make_shared<Impl>();
        d->ini.SetSpaces(false);
        return;
    }
    const QString key = CacheKey(fileName);
    TReadCache& cache = ReadCache();
    QByteArray digest;
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        const auto it = cache.entries.constFind(key);
        if (it != cache.entries.constEnd() && it->stamp == stamp) {
            d = it->impl;
            digest = it->digest;
        }
    }
    if (d && !digest.isEmpty()) {
        // Changed within a tick of its reading, perhaps: the bytes tell.
        QFile f(fileName);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (Digest(bytes) != digest)
            d.reset();
        else if (!ChangedLately(stamp))
            Remember(key, stamp, d, QByteArray());
    }
    if (!d) {
        QByteArray bytes;
        d = Read(fileName, bytes);
        // A file changed while it was read is read again at the next access.
        TFileStamp after;
        if (StampOf(fileName, after) && after == stamp)
            Remember(key, stamp, d, bytes);
    }
    m_loaded = d->loaded;
    m_error = d->error;
}

std::shared_ptr<TIniFile::Impl> TIniFile::Read(const QString& fileName, QByteArray& data)
{
    auto impl = std::make_shared<Impl>();
    impl->ini.SetSpaces(false);
    QFile f(fileName);
    if (!f.exists())
        return impl;
    if (!f.open(QIODevice::ReadOnly)) {
        impl->loaded = false;
        impl->error = QStringLiteral("Файл налаштувань \"%1\" не вдалося прочитати, тому його не змінено.")
                          .arg(Shown(fileName));
        return impl;
    }
    data = f.readAll();
    ++g_reads;
    // Plain UTF-8, the usual form, goes to the parser as it is, with no text made of it.
    if (!StartsWith(data, "\xEF\xBB\xBF") && !StartsWith(data, "\xFF\xFE") && !StartsWith(data, "\xFE\xFF") &&
        data.isValidUtf8() && std::none_of(data.cbegin(), data.cend(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
        })) {
        impl->form = TTextForm::Utf8;
        impl->crlf = data.contains("\r\n");
        if (impl->ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
            impl->ini.Reset();
            impl->loaded = false;
            impl->error =
                QStringLiteral("Файл налаштувань \"%1\" не вдалося прочитати, тому його не змінено.")
                    .arg(Shown(fileName));
        }
        return impl;
    }
    QString text;
    if (!Decode(data, text, impl->form)) {
        impl->loaded = false;
        impl->error =
            QStringLiteral("Файл налаштувань \"%1\" не вдалося прочитати як текст.\n"
                           "Програма читає кодування UTF-8, UTF-16 (з позначкою порядку байтів) та "
                           "Windows-1251.\nФайл не змінено; збережіть його в одному з цих кодувань.")
                .arg(Shown(fileName));
        return impl;
    }
    impl->crlf = text.contains(QLatin1String("\r\n"));
    const QByteArray utf8 = text.toUtf8();
    if (impl->ini.LoadData(utf8.constData(), static_cast<size_t>(utf8.size())) < 0) {
        impl->ini.Reset();
        impl->loaded = false;
        impl->error = QStringLiteral("Файл налаштувань \"%1\" не вдалося прочитати, тому його не змінено.")
                          .arg(Shown(fileName));
    }
    return impl;
}

void TIniFile::Detach()
{
    if (d.use_count() == 1)
        return;
    {
        // Shared with the cache alone: the cache lets go of it (the store puts it back), so a
        // large file is not copied to change one key.
        TReadCache& cache = ReadCache();
        std::lock_guard<std::mutex> guard(cache.lock);
        const auto it = cache.entries.find(CacheKey(m_fileName));
        if (it != cache.entries.end() && it->impl == d && d.use_count() == 2) {
            cache.entries.erase(it);
            return;
        }
    }
    auto own = std::make_shared<Impl>();
    own->ini.SetSpaces(false);
    own->form = d->form;
    own->crlf = d->crlf;
    own->loaded = d->loaded;
    own->error = d->error;
    std::string data;
    if (d->ini.Save(data) >= 0)
        own->ini.LoadData(data.data(), data.size());
    d = std::move(own);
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

bool TIniFile::Refuse(const QString& why)
{
    m_error = why;
    if (m_updateDepth > 0)
        m_refused = true;
    return false;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!IsWritableSection(section))
        return Refuse(
            QStringLiteral("Назву розділу \"%1\" не можна записати у файл налаштувань \"%2\":\nвона "
                           "містить \"]\" або переведення рядка. Файл не змінено.")
                .arg(SingleLineText(section), Shown(m_fileName)));
    if (!IsWritableKey(key))
        return Refuse(
            QStringLiteral("Назву ключа \"%1\" не можна записати у файл налаштувань \"%2\".\nФайл не "
                           "змінено.")
                .arg(SingleLineText(key), Shown(m_fileName)));
    Detach();
    d->ini.SetValue(U8(section).c_str(), U8(key).c_str(), U8(SingleLineText(value)).c_str());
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
    Detach();
    d->ini.Delete(U8(section).c_str(), U8(key).c_str());
    return Store();
}

bool TIniFile::EraseSection(const QString& section)
{
    Detach();
    d->ini.Delete(U8(section).c_str(), nullptr);
    return Store();
}

void TIniFile::BeginUpdate()
{
    if (m_updateDepth++ == 0)
        m_refused = false;
}

bool TIniFile::EndUpdate()
{
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_updateDepth > 0)
        return !m_refused;
    if (m_refused) {
        m_refused = false;
        return false; // the file stays as it was; m_error says which write was refused
    }
    return Store();
}

bool TIniFile::Store()
{
    if (m_updateDepth > 0)
        return true;
    if (!m_loaded)
        return false; // never overwrite a file that could not be read; m_error says why
    std::string data;
    if (d->ini.Save(data) < 0) {
        m_error = QStringLiteral("Не вдалося записати файл налаштувань \"%1\".").arg(Shown(m_fileName));
        return false;
    }
    QByteArray bytes;
    bool encoded = true;
    if (d->form == TTextForm::Utf8 || d->form == TTextForm::Utf8Bom) {
        // The parser's text is UTF-8 already.
        bytes = QByteArray(data.data(), static_cast<qsizetype>(data.size()));
        std::string().swap(data);
        if (d->crlf)
            bytes.replace("\n", "\r\n");
        if (d->form == TTextForm::Utf8Bom)
            bytes.prepend("\xEF\xBB\xBF");
    } else {
        QString text = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size()));
        if (d->crlf)
            text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        encoded = Encode(text, d->form, bytes);
    }
    if (!encoded) {
        m_error = QStringLiteral("Файл налаштувань \"%1\" записано в кодуванні Windows-1251,\nу якому немає "
                                 "деяких символів нового значення. Файл не змінено.")
                      .arg(Shown(m_fileName));
        return false;
    }
    const bool created = !QFileInfo::exists(m_fileName);
    QSaveFile f(m_fileName);
    // A file the program creates is its owner's alone; an existing one keeps the
    // permissions it has (the save file copies them).
    const bool ok = f.open(QIODevice::WriteOnly) &&
                    (!created || f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) &&
                    f.write(bytes) == bytes.size() && f.commit();
    if (!ok) {
        m_error = QStringLiteral("Не вдалося записати файл налаштувань \"%1\".").arg(Shown(m_fileName));
        return false;
    }
    m_error.clear();
    // What was stored is what the next access of the file reads.
    TFileStamp stamp;
    if (StampOf(m_fileName, stamp))
        Remember(CacheKey(m_fileName), stamp, d, bytes);
    return true;
}
