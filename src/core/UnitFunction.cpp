/*
 * Implements the shared helpers: tax number checks, stored-text quoting, name short forms,
 * tolerant number reading, Windows-1251 round trips, date conversions and plain-language causes of
 * file failures. The number and date readers raise EConvertError where the text cannot be read,
 * and return zero or an invalid date where they can give up quietly. Display dates (D.M.YYYY) are
 * read by a small hand parser, ReadNumber and ReadDateParts, which IsoToDate shares with its own
 * separator and digit widths. The only shared state is g_today, which Today reads and SetToday
 * sets.
 */
#include "UnitFunction.h"

#include "FileLock.h"
#include "TabelErrors.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSet>
#include <QStorageInfo>
#include <QStringConverter>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <limits>

namespace
{

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsWordBreak(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('.') || c == QLatin1Char('-');
}

// Blanks as a typist makes them: the plain one and the no-break ones of the Ukrainian locale.
QString WithoutBlanks(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    return s;
}

// The case change of one character as the Windows-1251 code page allows it: a
// character of the code page never turns into one outside it.
QChar CaseOf(QChar c, bool upper)
{
    const QChar r = upper ? c.toUpper() : c.toLower();
    if (r != c && IsCp1251Char(c) && !IsCp1251Char(r))
        return c;
    return r;
}

QString FirstLetter(const QString& word)
{
    return word.left(1);
}

// A default QDate is invalid, so Today reads the clock until SetToday stores a valid date.
QDate g_today;

} // namespace

bool CheckRnokpp(const QString& text)
{
    // The first nine digits are weighted, and the tenth is the check digit. "0000000000" sums to
    // 0, so rest 0 matches the last 0. "1000000000" sums to -1, and rest -1 matches no digit.
    static const int weights[9] = {-1, 5, 7, 9, 4, 6, 10, 5, 7};
    if (text.size() != 10)
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
        sum += (text[i].unicode() - '0') * weights[i];
    }
    int rest = sum % 11; // keeps the sign of the sum, so a negative sum never matches
    if (rest == 10)
        rest = 0;
    return IsAsciiDigit(text[9]) && (text[9].unicode() - '0') == rest;
}

void MarkRnokppEdit(QLineEdit* edit)
{
    if (!edit)
        return;
    const QString t = edit->text();
    if (t.isEmpty() || CheckRnokpp(t)) {
        edit->setPalette(QPalette()); // back to the default colours
        return;
    }
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xCC, 0xCC));
    edit->setPalette(pal);
}

QString SexFromRnokpp(const QString& text)
{
    // A text too short to hold the ninth character counts as "0". An odd ninth digit gives "1".
    if (text.size() < 9)
        return QStringLiteral("0");
    const QChar c = text[8];
    return QStringLiteral("13579").contains(c) ? QStringLiteral("1") : QStringLiteral("0");
}

QString NewGuidText()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    // The text holds hex digits and dashes only: upper-cased as bytes, not as Unicode.
    return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces).toUpper());
}

QString QuoteSqlText(const QString& text)
{
    QString s = text;
    // The apostrophes are replaced before the quotes are doubled. The two steps touch different
    // characters, so StoredToDisplay can undo them in its own order.
    s.replace(QLatin1Char('\''), QLatin1Char('`'));
    s.replace(QChar(0x2019), QLatin1Char('`'));
    s.replace(QLatin1String("\""), QLatin1String("\"\""));
    return s;
}

QString StoredToDisplay(const QString& stored)
{
    QString s = stored;
    s.replace(QLatin1Char('`'), QChar(0x2019));
    s.replace(QLatin1String("\"\""), QLatin1String("\""));
    return s;
}

QString InitialsThenSurname(const QString& fullName)
{
    // The split is on single blanks, so a double blank makes an empty word and an empty initial.
    // "Surname Given Middle" becomes "G. M. Surname".
    const QStringList w = fullName.split(QLatin1Char(' '));
    if (w.size() < 3)
        return QString();
    return FirstLetter(w[1]) + QStringLiteral(". ") + FirstLetter(w[2]) + QStringLiteral(". ") + w[0];
}

QString SurnameThenInitials(const QString& fullName)
{
    const QStringList w = fullName.split(QLatin1Char(' '));
    if (w.size() < 3)
        return QString();
    return w[0] + QLatin1Char(' ') + FirstLetter(w[1]) + QStringLiteral(". ") + FirstLetter(w[2]) +
           QLatin1Char('.');
}

QString CapitalizeName(const QString& text)
{
    QString s = text;
    // Everything is lowered first, so only letters at a word start end up upper case.
    // "IVANENKO-PETRENKO" becomes "Ivanenko-Petrenko".
    for (QChar& c : s)
        c = CaseOf(c, false);
    for (int i = 0; i < s.size(); ++i) {
        if (IsWordBreak(s[i]))
            continue;
        if (i == 0 || IsWordBreak(s[i - 1]))
            s[i] = CaseOf(s[i], true);
    }
    return s;
}

double TextToFloat(const QString& text)
{
    if (text.isEmpty()) // most cells of a sheet's totals
        return 0.0;
    // Blanks are digit-group separators here. A text of blanks only ends empty and reads as 0.
    QString s = WithoutBlanks(text);
    int errors = 0;
    for (int i = 0; i < s.size(); ++i) {
        // A minus anywhere but first sets errors to 3, so the text reads as 0 without raising.
        if (s[i] == QLatin1Char('-')) {
            if (i > 0)
                errors = 3;
        } else if (!IsAsciiDigit(s[i])) {
            // Any other non-digit is taken as the decimal separator. "12,5" becomes "12.5" and
            // reads 12.5. Two such characters, as in "1,234,5", count 2 errors and read as 0.
            s[i] = QLatin1Char('.');
            ++errors;
        }
    }
    // A lone separator such as "," or a lone "-" reads as 0.
    if ((s.size() == 1 && errors == 1) || s == QLatin1String("-"))
        s = QStringLiteral("0");
    if (errors >= 2 || s.isEmpty())
        return 0.0;
    bool ok = false;
    // One separator in a longer text reaches this line. A text such as "-," becomes "-.", which
    // fails here and raises.
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("«%1» не є числом.").arg(text));
    return v;
}

double TextToReal(const QString& text)
{
    return TextToFloat(text);
}

int TextToInt(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString s = WithoutBlanks(text);
    if (s.isEmpty())
        s = QStringLiteral("0");
    // Characters that are neither digits nor minus are counted. One such character in a longer
    // text passes on to toLongLong, which fails and raises.
    int others = 0;
    for (QChar c : s)
        if (!IsAsciiDigit(c) && c != QLatin1Char('-'))
            ++others;
    if (s.size() == 1 && others == 1)
        s = QStringLiteral("0");
    else if (others >= 2)
        return 0;
    const auto fail = [&text]() {
        return EConvertError(QStringLiteral("«%1» не є цілим числом.").arg(text));
    };
    bool ok = false;
    qlonglong v = s.toLongLong(&ok);
    if (!ok)
        throw fail();
    // Leading characters are dropped until the value is at most 10,000,000. "123456789" drops to
    // "23456789", then "3456789", and reads 3,456,789.
    while (v > 10000000) {
        s.remove(0, 1);
        v = s.toLongLong(&ok);
        if (!ok)
            throw fail();
    }
    if (v < std::numeric_limits<int>::min())
        throw fail();
    return static_cast<int>(v);
}

QString BoolToDigit(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QByteArray ToCp1251(const QString& text)
{
    // A single-byte code page: one byte per code point. ICU marks a character outside the
    // code page with the substitution byte 0x1A, which becomes '?' like Windows makes it.
    QStringEncoder enc("windows-1251");
    // Without the codec the text falls back to Latin-1.
    if (!enc.isValid())
        return text.toLatin1();
    QByteArray out = enc.encode(text);
    const QList<uint> points = text.toUcs4();
    // The per-character fix-up below needs one byte per code point. When the counts differ, the
    // encoder's bytes are returned as they are.
    if (out.size() != points.size())
        return out;
    for (int i = 0; i < out.size(); ++i)
        if (out[i] == '\x1A' && points[i] != 0x1A)
            out[i] = '?';
    return out;
}

QString FromCp1251(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1251");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

bool IsCp1251Char(QChar c)
{
    // ASCII is always in the code page. Other characters count when they do not encode to the '?'
    // that ToCp1251 leaves for anything outside it.
    if (c.unicode() < 0x80)
        return true;
    return ToCp1251(QString(c)) != "?";
}

QString Utf8ToWide(const QString& text)
{
    // A round trip through the code page: characters outside it come back as '?'.
    return FromCp1251(ToCp1251(text));
}

bool WaitFileFree(const QString& fileName, int retries)
{
    // The file is tried retries + 1 times, with 100 ms between failed tries. A retries of 0 still
    // tries once.
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (TryOpenExclusive(fileName))
            return true;
        QThread::msleep(100);
    }
    return false;
}

int StoredNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Nine digits at most keeps the value below 1,000,000,000, so it always fits an int.
    if (t.isEmpty() || t.size() > 9)
        return -1;
    int value = 0;
    for (const QChar ch : t) {
        if (!IsAsciiDigit(ch))
            return -1;
        value = value * 10 + (ch.unicode() - '0');
    }
    return value;
}

QString PadLeft(const QString& text, int width, QChar fill)
{
    QString s = text;
    // A text already at or over the width is returned unchanged.
    while (s.size() < width)
        s.prepend(fill);
    return s;
}

void FitControlToText(QWidget* control)
{
    if (!control)
        return;
    QString caption;
    // The measured caption depends on the control: a label's or button's text, a group box's
    // title, a line edit's contents, otherwise the window title.
    if (auto* l = qobject_cast<QLabel*>(control))
        caption = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        caption = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        caption = g->title();
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        caption = e->text();
    else
        caption = control->windowTitle();
    // The 14 pixels are added to the text's width as drawn in the control's own font.
    control->setFixedWidth(QFontMetrics(control->font()).horizontalAdvance(caption) + 14);
}

int DayOfWeekMon(const QDate& date)
{
    // Qt numbers the days 1 for Monday to 7 for Sunday, so values 6 and 7 make WorkOrHoliday
    // answer "Holiday".
    return date.dayOfWeek();
}

QString WorkOrHoliday(const QDate& date)
{
    return DayOfWeekMon(date) <= 5 ? QStringLiteral("Work") : QStringLiteral("Holiday");
}

// --- dates ---

QDate LastDayOfMonth(const QDate& date)
{
    int y = date.year();
    int m = date.month() + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    // The first of the next month minus one day. For month 12 the year is raised and month 1 is
    // used, which gives 31 December.
    return QDate(y, m, 1).addDays(-1);
}

QString DayNumberText(const QDate& date)
{
    return QString::number(date.day());
}

int DaysInMonth(const QDate& date)
{
    return LastDayOfMonth(date).day();
}

QString DateToText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy")).left(10);
}

QString DateToIso(const QDate& date)
{
    const QString t = DateToText(date);
    // The display text is rearranged into YYYY-MM-DD. An invalid date has an empty text, so the
    // result is "--".
    return t.mid(6, 4) + QLatin1Char('-') + t.mid(3, 2) + QLatin1Char('-') + t.mid(0, 2);
}

namespace
{
QString IsoToSeparated(const QString& text, QChar sep)
{
    // A text counts as stored when its first separator sits at index 4. "YYYY-MM-DD" becomes
    // "DD.MM.YYYY" or "DD-MM-YYYY". Any other text is returned as it is.
    if (text.indexOf(QLatin1Char('.')) == 4 || text.indexOf(QLatin1Char('-')) == 4)
        return text.mid(8, 2) + sep + text.mid(5, 2) + sep + text.mid(0, 4);
    return text;
}
} // namespace

QString IsoToDotDate(const QString& text)
{
    return IsoToSeparated(text, QLatin1Char('.'));
}

QString IsoToDashDate(const QString& text)
{
    return IsoToSeparated(text, QLatin1Char('-'));
}

QString DotToIsoDate(const QString& text)
{
    // A separator at index 2 marks a display date. DotToIsoDateRaw then relies on the fixed
    // positions of DD.MM.YYYY.
    if (text.indexOf(QLatin1Char('.')) == 2 || text.indexOf(QLatin1Char('-')) == 2)
        return DotToIsoDateRaw(text);
    return text;
}

QString DotToIsoDateRaw(const QString& text)
{
    return text.mid(6, 4) + QLatin1Char('-') + text.mid(3, 2) + QLatin1Char('-') + text.mid(0, 2);
}

QString IsoToDotDateOrEmpty(const QString& text)
{
    // Only the length is checked. Any text of ten or more characters is cut at the stored date's
    // positions.
    if (text.size() > 9)
        return text.mid(8, 2) + QLatin1Char('.') + text.mid(5, 2) + QLatin1Char('.') + text.mid(0, 4);
    return QString();
}

namespace
{
// Reads `min`..`max` ASCII digits from `pos` on; -1 when there are fewer than `min`.
int ReadNumber(QStringView text, qsizetype& pos, int min, int max)
{
    int value = 0;
    int n = 0;
    // At most max digits are read, so a longer run of digits leaves the rest for the caller's next
    // check.
    while (n < max && pos < text.size()) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        ++pos;
        ++n;
    }
    return n < min ? -1 : value;
}

bool Expect(QStringView text, qsizetype& pos, char16_t c)
{
    if (pos >= text.size() || text[pos].unicode() != c)
        return false;
    ++pos;
    return true;
}

// The digits each of the three numbers of a date may have: at least, at most.
struct TDatePartWidth {
    int Min, Max;
};

// The three numbers of a date in the order written, apart by `separator`, and nothing
// after them; false when the text (trimmed) is not so made.
bool ReadDateParts(QStringView text, char16_t separator, const TDatePartWidth (&widths)[3], int (&parts)[3])
{
    const QStringView t = text.trimmed();
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        parts[i] = ReadNumber(t, pos, widths[i].Min, widths[i].Max);
        if (parts[i] < 0)
            return false;
        // After the third number the text must end. "1.2.12345" reads year 1234, finds "5" left
        // over, and fails.
        if (i < 2 ? !Expect(t, pos, separator) : pos != t.size())
            return false;
    }
    return true;
}
} // namespace

// Dates are read by hand: the fill reads thousands of them, and a pattern match costs
// more than the rest of a day's rules.
QDate TryTextToDate(const QString& text)
{
    int dmy[3];
    if (!ReadDateParts(text, u'.', {{1, 2}, {1, 2}, {4, 4}}, dmy))
        return QDate();
    // QDate checks the day against the month, so numbers such as 31.2 give an invalid date.
    return QDate(dmy[2], dmy[1], dmy[0]);
}

QDate TextToDate(const QString& text)
{
    const QDate d = TryTextToDate(text);
    if (!d.isValid())
        throw EConvertError(QStringLiteral("«%1» не є датою.").arg(text));
    return d;
}

QDate IsoToDate(const QString& text)
{
    return IsoToDate(QStringView(text));
}

QDate IsoToDate(QStringView text)
{
    int ymd[3];
    if (!ReadDateParts(text, u'-', {{4, 4}, {1, 2}, {1, 2}}, ymd))
        return QDate();
    return QDate(ymd[0], ymd[1], ymd[2]);
}

bool DateInMonth(const QString& displayText, int year, int month)
{
    // An unreadable text raises here rather than answering false.
    const QDate d = TextToDate(displayText);
    return d.year() == year && d.month() == month;
}

QDate Today()
{
    return g_today.isValid() ? g_today : QDate::currentDate();
}

void SetToday(const QDate& date)
{
    g_today = date;
}

QString FileWriteFailureCause(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    // Checks run from the folder outward, and the first cause found is the one reported.
    if (info.isDir())
        return QStringLiteral("замість файлу там тека з такою самою назвою");
    if (!folderInfo.isDir())
        return QStringLiteral("теки %1 немає").arg(QDir::toNativeSeparators(folder));
    if (!folderInfo.isWritable())
        return QStringLiteral("немає дозволу на запис у теку %1").arg(QDir::toNativeSeparators(folder));
    // The lock files LibreOffice and Microsoft Office keep beside a document they have open.
    if (!DocumentLockFile(path).isEmpty() || (info.exists() && !info.isWritable()))
        return QStringLiteral("файл відкрито в іншій програмі або захищено від запису");
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    // bytesAvailable gives -1 when the size is unknown, so the disk check is skipped. Less than 1
    // MiB counts as full.
    if (free >= 0 && free < 1024 * 1024)
        return QStringLiteral("на диску немає вільного місця");
    return QString();
}

QString FileReadFailureCause(const QString& path)
{
    const QFileInfo info(path);
    // The causes are checked in order: a folder of the same name, then a missing file, then a
    // missing read permission.
    if (info.isDir())
        return QStringLiteral("замість файлу там тека з такою самою назвою");
    if (!info.exists())
        return QStringLiteral("файлу немає");
    if (!info.isReadable())
        return QStringLiteral("немає дозволу на читання файлу");
    return QString();
}
