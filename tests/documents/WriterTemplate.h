// A small RTF template of the kind the personnel documents are made from, written here
// for the tests, and the reading back of a stored document through the program's own
// LibreOffice.
#pragma once

#include "Automation.h"
#include "TabelErrors.h"
#include "UnitSaveSG.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Text as RTF: ASCII as is (with \ { } escaped), everything else as \uN?.
inline QByteArray Rtf(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// The template:
//   a page header holding a table of its own (so that Writer's own table numbering
//   differs from the order a reader sees);
//   a title line with the bookmarks FirmName ("[FirmName]") and DocDate (empty);
//   table 1: a header row and one data row of three cells (the rows grow after it);
//   a line with the bookmark Person ("[Person]");
//   table 2: two rows of two cells; cell B1 holds a 2 x 2 table, cell B2 a 1 x 2 table;
//   table 3: one row of two cells;
//   a closing line with the bookmark Signer ("[Signer]").
inline QByteArray WriterTemplateRtf()
{
    // Every cell framed, so that a look at the document shows its tables.
    const auto cells = [](std::initializer_list<int> rights) {
        QByteArray d;
        for (int x : rights)
            d += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                 "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                 QByteArray::number(x);
        return d;
    };
    QByteArray r;
    r += "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n";
    r += "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n";
    r += "{\\header \\trowd\\cellx4500\\cellx9000\\pard\\intbl " + Rtf(QStringLiteral("Колонтитул А")) +
         "\\cell " + Rtf(QStringLiteral("Колонтитул Б")) + "\\cell\\row\\pard\\par}\n";
    r += "\\pard\\plain\\f0\\fs24 " + Rtf(QStringLiteral("Наказ підприємства ")) +
         "{\\*\\bkmkstart FirmName}[FirmName]{\\*\\bkmkend FirmName}" + Rtf(QStringLiteral(" від ")) +
         "{\\*\\bkmkstart DocDate}{\\*\\bkmkend DocDate}\\par\n";
    // table 1
    r += "\\trowd" + cells({1000, 6000, 9000}) + "\\pard\\intbl " + Rtf(QStringLiteral("№")) + "\\cell " +
         Rtf(QStringLiteral("Прізвище")) + "\\cell " + Rtf(QStringLiteral("Посада")) + "\\cell\\row\n";
    r += "\\trowd" + cells({1000, 6000, 9000}) + "\\pard\\intbl \\cell \\cell \\cell\\row\n";
    r += "\\pard " + Rtf(QStringLiteral("Працівник: ")) +
         "{\\*\\bkmkstart Person}[Person]{\\*\\bkmkend Person}\\par\n";
    // table 2 with two nested tables
    r += "\\pard\\intbl\\itap1 " + Rtf(QStringLiteral("Зовнішня A1")) + "\\cell\n";
    r += "\\pard\\intbl\\itap2 N1A1\\nestcell N1B1\\nestcell\n"
         "{\\*\\nesttableprops\\trowd" +
         cells({2500, 5000}) + "\\nestrow}\n";
    r += "\\pard\\intbl\\itap2 N1A2\\nestcell N1B2\\nestcell\n"
         "{\\*\\nesttableprops\\trowd" +
         cells({2500, 5000}) + "\\nestrow}\n";
    r += "\\pard\\intbl\\itap1 \\cell\n\\trowd" + cells({3500, 9000}) + "\\row\n";
    r += "\\pard\\intbl\\itap1 " + Rtf(QStringLiteral("Зовнішня A2")) + "\\cell\n";
    r += "\\pard\\intbl\\itap2 N2A1\\nestcell N2B1\\nestcell\n"
         "{\\*\\nesttableprops\\trowd" +
         cells({2500, 5000}) + "\\nestrow}\n";
    r += "\\pard\\intbl\\itap1 \\cell\n\\trowd" + cells({3500, 9000}) + "\\row\n";
    r += "\\pard\\par\n";
    // table 3
    r += "\\trowd" + cells({4500, 9000}) + "\\pard\\intbl T3A1\\cell T3B1\\cell\\row\n";
    r += "\\pard " + Rtf(QStringLiteral("Підпис: ")) +
         "{\\*\\bkmkstart Signer}[Signer]{\\*\\bkmkend Signer}\\par\n";
    r += "}\n";
    return r;
}

inline void WriteWriterTemplate(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(WriterTemplateRtf()) < 0)
        throw EFileError("cannot write " + path);
}

// A stored document opened (hidden) in the program's LibreOffice for reading; closed
// when it goes.
class WriterReadBack
{
  public:
    explicit WriterReadBack(const QString& path)
    {
        TOleVariant sm = CreateOleObject("com.sun.star.ServiceManager");
        TOleVariant hidden = sm.Call("Bridge_GetStruct", {"com.sun.star.beans.PropertyValue"});
        hidden.Set("Name", "Hidden");
        hidden.Set("Value", true);
        Doc = sm.Call("createInstance", {"com.sun.star.frame.Desktop"})
                  .Call("loadComponentFromURL", {CalcFileUrl(path), "_blank", 0, TOleArgs{hidden}});
        if (!Doc.IsObject())
            throw EAutomationError("not loaded: " + path);
    }
    ~WriterReadBack()
    {
        try {
            Doc.Call("close", {true});
        } catch (...) {
        }
    }
    bool HasBookmark(const QString& name) const
    {
        return Doc.Call("getBookmarks").Call("hasByName", {name}).ToBool();
    }
    QString Bookmark(const QString& name) const
    {
        return Doc.Call("getBookmarks")
            .Call("getByName", {name})
            .Call("getAnchor")
            .Call("getString")
            .ToString();
    }
    // The body's tables in reading order, and the tables nested in a cell of one.
    QVector<TOleVariant> Tables() const { return TablesIn(Doc.Call("getText")); }
    static QVector<TOleVariant> TablesIn(const TOleVariant& text)
    {
        QVector<TOleVariant> tables;
        TOleVariant e = text.Call("createEnumeration");
        while (e.Call("hasMoreElements").ToBool()) {
            TOleVariant x = e.Call("nextElement");
            if (x.Call("supportsService", {"com.sun.star.text.TextTable"}).ToBool())
                tables.append(x);
        }
        return tables;
    }
    // The text of a cell's own paragraphs (what a nested table holds left out).
    static QString Cell(const TOleVariant& table, const QString& name)
    {
        TOleVariant cell = table.Call("getCellByName", {name});
        if (!cell.IsObject())
            return QStringLiteral("<no cell>");
        QStringList paragraphs;
        TOleVariant e = cell.Call("createEnumeration");
        while (e.Call("hasMoreElements").ToBool()) {
            TOleVariant x = e.Call("nextElement");
            if (!x.Call("supportsService", {"com.sun.star.text.TextTable"}).ToBool())
                paragraphs << x.Call("getString").ToString();
        }
        return paragraphs.join(QLatin1Char('\n'));
    }
    static int RowCount(const TOleVariant& table) { return table.Get("Rows").Call("getCount").ToInt(); }
    // The whole body as plain text (paragraphs of the body; tables as their cells).
    QString BodyText() const { return Doc.Call("getText").Call("getString").ToString(); }

    TOleVariant Doc;
};
