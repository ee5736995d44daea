/*
 * Holds Ukrainian month names in two grammatical cases and transliterates Ukrainian text into
 * Latin letters. Transliterate walks the text from its last character to its first, so a
 * replacement that lengthens the text never shifts a position still to be visited. Each character
 * is first looked up in the plain table, in lower or upper case. Failing that, the position rules
 * pick a form by whether the letter starts a word. For example, "Київ" becomes "Kiiv".
 */
#include "UnitUkrText.h"

#include <QVector>

const QString MonthNames[13] = {QString(),
                                QStringLiteral("січень"),
                                QStringLiteral("лютий"),
                                QStringLiteral("березень"),
                                QStringLiteral("квітень"),
                                QStringLiteral("травень"),
                                QStringLiteral("червень"),
                                QStringLiteral("липень"),
                                QStringLiteral("серпень"),
                                QStringLiteral("вересень"),
                                QStringLiteral("жовтень"),
                                QStringLiteral("листопад"),
                                QStringLiteral("грудень")};

const QString MonthNamesGen[13] = {QString(),
                                   QStringLiteral("січня"),
                                   QStringLiteral("лютого"),
                                   QStringLiteral("березня"),
                                   QStringLiteral("квітня"),
                                   QStringLiteral("травня"),
                                   QStringLiteral("червня"),
                                   QStringLiteral("липня"),
                                   QStringLiteral("серпня"),
                                   QStringLiteral("вересня"),
                                   QStringLiteral("жовтня"),
                                   QStringLiteral("листопада"),
                                   QStringLiteral("грудня")};

namespace
{

struct TranslitPair {
    QChar cyr;
    const char* lat;
};

// In table order; the first match wins.
const QVector<TranslitPair>& Table()
{
    // Built once on the first call and shared by every later call.
    static const QVector<TranslitPair> t = {
        {QChar(0x0430), "a"},  {QChar(0x0431), "b"},  {QChar(0x0432), "v"},    {QChar(0x0433), "h"},
        {QChar(0x0491), "g"},  {QChar(0x0434), "d"},  {QChar(0x0435), "e"},    {QChar(0x0436), "zh"},
        {QChar(0x0437), "z"},  {QChar(0x0438), "y"},  {QChar(0x0456), "i"},    {QChar(0x043A), "k"},
        {QChar(0x043B), "l"},  {QChar(0x043C), "m"},  {QChar(0x043D), "n"},    {QChar(0x043E), "o"},
        {QChar(0x043F), "p"},  {QChar(0x0440), "r"},  {QChar(0x0441), "s"},    {QChar(0x0442), "t"},
        {QChar(0x0443), "u"},  {QChar(0x0444), "f"},  {QChar(0x0445), "kh"},   {QChar(0x0446), "tc"},
        {QChar(0x0447), "ch"}, {QChar(0x0448), "sh"}, {QChar(0x0449), "shch"}, {QChar(0x044C), ""},
        {QChar('\''), ""},     {QChar('`'), ""}};
    return t;
}

// Gives a letter's Latin form at a word start and the form it takes anywhere else.
struct PositionRule {
    QChar lower;
    const char* start;
    const char* elsewhere;
};

const QVector<PositionRule>& Rules()
{
    static const QVector<PositionRule> r = {
        {QChar(0x0454), "ye", "ie"}, // є
        {QChar(0x0439), "y", "i"},   // й
        {QChar(0x0457), "yi", "i"},  // ї
        {QChar(0x044E), "yu", "iu"}, // ю
        {QChar(0x044F), "ya", "ia"}, // я
    };
    return r;
}

// Upper-cases only the first character, so "zh" becomes "Zh"; empty text, as for "ь" or an
// apostrophe, comes back unchanged.
QString CapitalFirst(const QString& s)
{
    return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

} // namespace

QString Transliterate(const QString& text)
{
    QString s = text;
    for (int p = s.size() - 1; p >= 0; --p) {
        const QChar c = s[p];
        bool replaced = false;
        for (const auto& pair : Table()) {
            const QString lat = QString::fromLatin1(pair.lat);
            if (c == pair.cyr) {
                s.replace(p, 1, lat);
                replaced = true;
            } else if (pair.cyr.isLetter() && c == pair.cyr.toUpper()) {
                // A capital gets only its first Latin letter capitalised, even inside an all-caps
                // word: "ЖАР" gives "ZhAR".
                s.replace(p, 1, CapitalFirst(lat));
                replaced = true;
            }
            if (replaced)
                break;
        }
        if (replaced)
            continue;
        // Characters found in neither table, such as digits or Latin letters, stay unchanged.
        for (const auto& rule : Rules()) {
            const bool lower = c == rule.lower;
            const bool upper = c == rule.lower.toUpper();
            if (!lower && !upper)
                continue;
            // s[p - 1] is still the original text, because only later positions have been replaced
            // so far; only a space, not a hyphen or other punctuation, marks a word start.
            const bool atStart = p == 0 || s[p - 1] == QLatin1Char(' ');
            QString lat = QString::fromLatin1(atStart ? rule.start : rule.elsewhere);
            if (upper)
                lat = atStart ? CapitalFirst(lat) : lat.toUpper();
            s.replace(p, 1, lat);
            break;
        }
    }
    return s;
}
