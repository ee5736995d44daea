// The personnel documents a year of the firm's data calls for (one row per document to
// make, with its output file name), and the year's non-working dates of "wikend.txt".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The kinds of personnel document, in the order their rows are listed.
enum TDocKind {
    dkPrizUpov,
    dkNakKomis,
    dkShtatRoz,
    dkGrafikVidpustok,
    dkRozrVidpustka,
    dkNakazVidpustka,
    dkPovidomVidpustka,
    dkDopomogaUpov,
    dkDopomogaKomis,
    dkZayavaZvilnenya,
    dkNakazZvilnenya,
    dkZayavaPriyom,
    dkNakazPriyom,
    dkPovidomPriyom
};

// The leading part of the kind's file names ("Nakaz_vidpustka_"), by which a list row is
// recognised, and its template in the "templates" folder ("NakVac.rtf").
QString DocKindPrefix(TDocKind kind);
QString DocKindTemplate(TDocKind kind);
// The kind whose prefix begins the file name; false when none does. The two sick-leave
// protocols share one prefix: `representative` tells which of them is meant.
bool DocKindOfFileName(const QString& fileName, bool representative, TDocKind& kind);

// One row of the document list.
struct TDocRow {
    TDocKind Kind = dkPrizUpov;
    QString FileName; // column "Назва файла"
    QString Document; // column "Документ"
    QString Content;  // column "Зміст"
    QString Guid;     // column "GUID": the employee of a single-event document
    bool HasGuid = false;
};

// A piece of outside text (a transliterated family name, a tax number) as it may stand in
// a document's file name: the characters that would leave the output folder, split the
// name's pieces ("_", ".") or are not allowed in a file name become "-".
QString SafeFileNamePart(const QString& text);

// Adds, through `add`, every document row that the current firm's data call for in
// `year`, in list order. `representative`: the social insurance is handled by one
// representative (else by a commission); `singleFirm`: the single-firm run, which has no
// vacation-pay reference sheet. A failing query raises EDatabaseError; the rows added
// before it stay added.
void BuildYearDocList(int year, bool representative, bool singleFirm,
                      const std::function<void(const TDocRow&)>& add);

// The year's non-working dates, "YYYY-MM-DD", ascending, each once: Saturdays and
// Sundays, with each transferred day's two dates switched between working and not, and
// the holidays. Raises EDatabaseError on a failing query.
QStringList BuildWikEndList(int year);
// Writes the dates one a line to "wikend.txt" in the current folder, whole or not at all;
// raises EFileError when the file cannot be written.
void SaveWikEndList(const QStringList& dates);

// The last list of non-working dates built.
extern QStringList WikEndList;
