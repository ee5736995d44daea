// Every Ukrainian text the program shows (its string literals, its forms, the texts the
// template generators write) spells the apostrophe as ’, never as the ASCII ' or `.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// A Cyrillic letter, an ASCII apostrophe or backtick, a Cyrillic letter.
const QRegularExpression& AsciiApostrophe()
{
    static const QRegularExpression re(QStringLiteral("[\\x{0400}-\\x{04FF}]['`][\\x{0400}-\\x{04FF}]"));
    return re;
}

// The string literals of a C++ source, comments and character literals left out.
QStringList CppLiterals(const QString& source)
{
    QStringList literals;
    enum { Code, Line, Block, String, Char } state = Code;
    QString current;
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/'))
                state = Line;
            else if (c == QLatin1Char('/') && next == QLatin1Char('*'))
                state = Block;
            else if (c == QLatin1Char('"'))
                state = String;
            else if (c == QLatin1Char('\'') && !(i > 0 && source.at(i - 1).isDigit())) // not 1'000
                state = Char;
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Code;
                ++i;
            }
            break;
        case String:
            if (c == QLatin1Char('\\')) {
                current += c;
                current += next;
                ++i;
            } else if (c == QLatin1Char('"')) {
                literals << current;
                current.clear();
                state = Code;
            } else {
                current += c;
            }
            break;
        case Char:
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('\''))
                state = Code;
            break;
        }
    }
    return literals;
}

QString Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST(SourceTexts, TheApostropheOfEveryShownUkrainianTextIsTheTypographicOne)
{
    const QString root = QStringLiteral(TABEL_SOURCE_DIR);
    // Stored forms the program recognises in what it reads: the backtick is how names are
    // stored, and the plain apostrophe is how they may be typed.
    const QStringList storedForms = {QStringLiteral("об`єднання"), QStringLiteral("об'єднання")};

    QStringList found;
    int files = 0;
    QDirIterator it(root + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = Read(path);
        ++files;
        // A form's texts are all shown; a source's texts are its literals.
        const QStringList pieces =
            path.endsWith(QLatin1String(".ui")) ? text.split(QLatin1Char('\n')) : CppLiterals(text);
        for (const QString& piece : pieces)
            if (AsciiApostrophe().match(piece).hasMatch() && !storedForms.contains(piece))
                found << path.mid(root.size() + 1) + QStringLiteral(": ") + piece;
    }
    // The template generators: every line but a comment writes a text into a template.
    for (const char* script : {"scripts/make_templates.sh", "scripts/make_rtf_templates.py"}) {
        const QString path = root + QLatin1Char('/') + QLatin1String(script);
        const QString text = Read(path);
        ASSERT_FALSE(text.isEmpty()) << path.toStdString();
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1Char('#')) && AsciiApostrophe().match(line).hasMatch())
                found << QLatin1String(script) + QStringLiteral(": ") + line.trimmed();
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(SourceTexts, TheScanFindsAnApostropheInALiteralAndNotInAComment)
{
    const QStringList literals =
        CppLiterals(QStringLiteral("// об'єкт у коментарі\nauto a = QStringLiteral(\"Зв'язок\"); /* п'ять */ "
                                   "char q = '\\''; int n = 1'000;"
                                   " auto b = \"ім’я \\\"x\\\"\";"));
    ASSERT_EQ(literals.size(), 2);
    EXPECT_TRUE(AsciiApostrophe().match(literals[0]).hasMatch());
    EXPECT_FALSE(AsciiApostrophe().match(literals[1]).hasMatch());
}

// The settings files' names and the fixed keys of the settings live in one table; a name
// spelt again in a literal elsewhere would be a second home that can drift from it.
TEST(SourceTexts, EachSettingsFileIsNamedInTheSettingsTableAlone)
{
    const QString root = QStringLiteral(TABEL_SOURCE_DIR);
    const QStringList names = {QStringLiteral("SETTINGS.INI"), QStringLiteral("FIRM_SETTINGS.INI"),
                               QStringLiteral("Installing.INI"), QStringLiteral("PUBLISHER.INI"),
                               QStringLiteral("SECRETS.INI")};
    QStringList found;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("/core/SettingKeys.cpp")))
            continue;
        for (const QString& literal : CppLiterals(Read(path)))
            for (const QString& name : names)
                if (literal.contains(name))
                    found << path.mid(root.size() + 1) + QStringLiteral(": ") + literal;
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
