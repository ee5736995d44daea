// Reading the ESV reports out of M.E.Doc.
#include "UnitGetMedoc.h"

#include "Automation.h"
#include "IniFile.h"
#include "ProcessStart.h"
#include "SettingKeys.h"
#include "TabelErrors.h"
#include "UnitCalendarPersonnel.h"
#include "UnitCrypt.h"
#include "UnitEsvImport.h"
#include "UnitEsvTab.h"
#include "UnitFunction.h"
#include "UnitLang.h"
#include "UnitMarqueeFind.h"
#include "UnitMyDialog.h"
#include "UnitType.h"
#include "qzmain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>

// Holds, for each period date of the last reference reading, the listed document with the latest
// modification date. It is emptied at the start of each ReadEsvFromMedoc.
TaTablDocs LatestEsvDocs;

namespace
{
// Used only to probe whether the automation object can be created.
const QString MedocProgId = QStringLiteral("Medoc.ZApplication");

// Each code is prefixed with the firm kind in EsvDocumentFilter to form the CharCode the list is
// filtered by.
const QStringList AccrualForms = {QStringLiteral("3040610"), QStringLiteral("3040611"),
                                  QStringLiteral("3040612"), QStringLiteral("0510106"),
                                  QStringLiteral("0510107")};
const QStringList EmploymentForms = {QStringLiteral("3040510"), QStringLiteral("3040511"),
                                     QStringLiteral("3040512"), QStringLiteral("0510506")};

// The automation references of the last reading: the application object goes at the end
// of each reading, the others stay until the next one overwrites them.
struct TMedocRefs {
    TOleVariant App;
    TOleVariant FirmSelected;
    TOleVariant DocList;
    TOleVariant Doc;
    TOleVariant Header;
    TOleVariant Rows;
};
// A single instance shared by every reading. Doc, Header and Rows are overwritten for each
// document opened.
TMedocRefs& Refs()
{
    static TMedocRefs refs;
    return refs;
}

// Releases the application object however the reading ends.
struct TAppRelease {
    // Being a destructor, this runs on a normal return and while an exception leaves the reading
    // alike.
    ~TAppRelease() { Refs().App = TOleVariant(); }
};

void Status(const QString& text)
{
    // Works without the main window. processEvents lets the text show before the blocking
    // automation calls that follow.
    if (Formqzmain)
        Formqzmain->SetStatusPanelText(0, text);
    QCoreApplication::processEvents();
}

// A text argument as M.E.Doc gets it.
TOleVariant Wide(const QString& text)
{
    return TOleVariant(Utf8ToWide(text));
}

TOleVariant FieldValue(const TOleVariant& dataSet, const QString& name)
{
    // Follows Fields, then Item with the field name, then Value on the data set's current record.
    return dataSet.Call(QStringLiteral("Fields"))
        .Get(QStringLiteral("Item"), {Wide(name)})
        .Call(QStringLiteral("Value"));
}

QString FieldText(const TOleVariant& dataSet, const QString& name)
{
    return FieldValue(dataSet, name).ToString();
}

// An automation value kept as it came (the tax number).
QVariant Plain(const TOleVariant& v)
{
    // Keeps the automation kind, so a tax number that arrives as a number stays one for EsvText.
    // Empty becomes an invalid QVariant, which EsvText gives as empty text, and any kind not
    // listed becomes text.
    switch (v.GetKind()) {
    case TOleVariant::Empty:
        return QVariant();
    case TOleVariant::Bool:
        return v.ToBool();
    case TOleVariant::Int:
        return v.ToInt();
    case TOleVariant::Double:
        return v.ToDouble();
    case TOleVariant::DateTime:
        return v.ToDateTime();
    default:
        return v.ToString();
    }
}

bool Eof(const TOleVariant& dataSet)
{
    return dataSet.Call(QStringLiteral("EOF")).ToBool();
}

bool IsTrue(const TOleVariant& v)
{
    // A value that cannot be read as a boolean counts as false, so any non-boolean answer from
    // selectfirm means the firm was not opened.
    try {
        return v.ToBool();
    } catch (const EAutomationError&) {
        return false;
    }
}

// Opens the firm and branch of FirmConnect in a new application object; false when
// M.E.Doc does not open them.
bool SelectFirm()
{
    TMedocRefs& m = Refs();
    // Each selection creates a fresh application object, so nothing of a previous reading's
    // session is reused.
    m.App = CreateOleObject(QStringLiteral("medoc.zapplication"));
    m.FirmSelected =
        m.App.Call(QStringLiteral("selectfirm"), {Wide(FirmConnect.OKPO), Wide(FirmConnect.Filiya)});
    return IsTrue(m.FirmSelected);
}

QDateTime OleDate(const TOleVariant& v)
{
    // For example, 45000.5 becomes the date 45000 days after the base plus 43,200,000 ms, which is
    // noon. Values of other kinds go through ToDateTime.
    if (v.GetKind() == TOleVariant::Double || v.GetKind() == TOleVariant::Int) {
        // Days since 30 December 1899, the fraction being the time of day.
        const double days = v.ToDouble();
        const double whole = std::floor(days);
        const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
        return QDateTime(date, QTime(0, 0)).addMSecs(qint64(std::llround((days - whole) * 86400000.0)));
    }
    return v.ToDateTime();
}

void FillFirmFromHeader(const TOleVariant& header)
{
    // Only empty values are filled, so the first header read sets them and later documents do not
    // change them.
    if (FirmEDRPOU.isEmpty())
        FirmEDRPOU = FieldText(header, QStringLiteral("FIRM_EDRPOU"));
    if (FirmName.isEmpty())
        FirmName = FieldText(header, QStringLiteral("FIRM_NAME"));
}

// Walks the document list of `filter`, opening each document; `read` gets the opened
// document's header and row data sets.
template <typename F> void WalkDocuments(const QString& filter, F read)
{
    TMedocRefs& m = Refs();
    // read runs for every listed document after it is opened with argument 0; a reader that does
    // not want a document simply returns.
    m.DocList = m.App.Call(QStringLiteral("DocumentsDataSet"), {Wide(filter)});
    m.DocList.Call(QStringLiteral("First"));
    while (!Eof(m.DocList)) {
        TOleVariant code = m.DocList.Get(QStringLiteral("FldVal"), {Wide(QStringLiteral("Code"))});
        m.Doc = m.App.Call(QStringLiteral("OpenDocumentByCode"), {code, TOleVariant(0)});
        read(code);
        m.DocList.Call(QStringLiteral("Next"));
    }
}

// The password of the firm's M.E.Doc login, deciphered from the firm settings for this
// one use.
QString MedocPassword()
{
    // Without a firm section or a stored value the result is empty and nothing is deciphered.
    if (FirmConnect.FirmSection.isEmpty())
        return QString();
    const QString stored = ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::FirmSettings)),
                                       Setting::MedocPassword, FirmConnect.FirmSection);
    return stored.isEmpty() ? QString() : DecryptString(stored, FirmPassPhrase(), CALG_RC4);
}

bool MedocAnswers()
{
    try {
        // Any std::exception from creating the object counts as "not answering"; success also
        // requires the result to be an object.
        TOleVariant probe = CreateOleObject(MedocProgId);
        return probe.IsObject();
    } catch (const std::exception&) {
        return false;
    }
}

// The accrued amount as the reference sheet reads it: every digit of the value, the
// decimal comma.
QString AmountText(double v)
{
    // An integral value below 1e15 is printed with no fraction, so 1500.0 gives "1500". Otherwise
    // 15 significant digits are printed with the point replaced, so 1234.5 gives "1234,5".
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}
} // namespace

QString EsvDocumentFilter(const QDate& from, const QDate& to, const QString& kind, const QStringList& codes)
{
    // With kind K and codes A and B this yields "(PerDate <= 'to' AND PerDate >= 'from') AND
    // (CharCode = 'KA' OR CharCode = 'KB') ". An empty code list leaves the single test CharCode =
    // 'K'.
    QString f = QStringLiteral("(PerDate <= '") + DateToText(to) + QStringLiteral("' AND PerDate >= '") +
                DateToText(from) + QStringLiteral("') AND (CharCode = '") + kind + codes.value(0);
    for (int i = 1; i < codes.size(); ++i)
        f += QStringLiteral("' OR CharCode = '") + kind + codes[i];
    f += QStringLiteral("') ");
    return f;
}

QStringList MedocStartArguments()
{
    return MedocStartSwitches(FirmConnect.LoginMedoc, MedocPassword(), FirmConnect.OKPO, FirmConnect.Filiya);
}

bool StartMedoc()
{
    Status(LangCheckingMedoc);
    bool result = true;
    // Without a firm code or an existing start file, nothing is started and the ESV stays marked
    // unavailable.
    if (FirmConnect.OKPO.isEmpty() || FirmConnect.PathMedoc.isEmpty() ||
        !QFileInfo(FirmConnect.PathMedoc).isFile()) {
        EsvUnavailable = true;
        Status(QString());
        return false;
    }
    // An instance that already answers is used as it is, without starting the program.
    if (!MedocAnswers()) {
        QStringList args = MedocStartArguments();
        const bool started = StartProgram(FirmConnect.PathMedoc, args);
        // The argument texts, which include the deciphered password, are overwritten with spaces
        // and dropped as soon as the start call returns.
        for (QString& a : args)
            a.fill(QLatin1Char(' '));
        args.clear();
        if (!started) {
            result = false;
        } else {
            // A start file that starts but never offers the automation object must not
            // hold the program for good.
            bool answers = MedocAnswers();
            // This makes MedocStartProbes checks in all: one right away, then one after each
            // pause.
            for (int probe = 1; !answers && probe < MedocStartProbes; ++probe) {
                PauseThread(MedocProbePauseMs);
                answers = MedocAnswers();
            }
            result = answers;
        }
    }
    // Set on every path past the early return, so a later successful start clears an earlier
    // unavailable mark.
    EsvUnavailable = !result;
    Status(QString());
    return result;
}

void ImportEsvFromMedoc(const QDateTime& periodDate)
{
    // Declared first so that the application object is released on every exit, including the
    // failed selection.
    const TAppRelease release;
    if (!SelectFirm())
        return;
    // Cleared only after the firm is selected, so a failed selection leaves the rows of the
    // previous load in place.
    EsvRows.clear();
    TMedocRefs& m = Refs();
    const QDate period = periodDate.date();
    const QString kind = FirmConnect.FirmKind;

    // Accrual forms are read for three months before to two months after the period.
    WalkDocuments(EsvDocumentFilter(period.addMonths(-3), period.addMonths(2), kind, AccrualForms),
                  [&](const TOleVariant&) {
                      m.Header = m.Doc.Call(QStringLiteral("DataSets"), {TOleVariant(0)});
                      FillFirmFromHeader(m.Header);
                      m.Rows = m.Doc.Call(QStringLiteral("DataSets"), {TOleVariant(1)});
                      // Each row of the second data set becomes one TZapis. ZoT5, StartDay, EndDay
                      // and DogCph stay unassigned, which Insured and FillEsvTab rely on to tell
                      // accrual rows apart.
                      while (!Eof(m.Rows)) {
                          EsvRows.append(TZapis());
                          TZapis& z = EsvRows.last();
                          z[EsvField::Drfo] = Plain(FieldValue(m.Rows, QStringLiteral("NUMIDENT")));
                          const struct {
                              int Place;
                              const char* Name;
                          } fields[] = {{EsvField::Citizen, "UKR_GROMAD"},
                                        {EsvField::Family, "LN"},
                                        {EsvField::Name, "NM"},
                                        {EsvField::SecName, "FTN"},
                                        {EsvField::Sex, "ST"},
                                        {EsvField::Zo, "ZO"},
                                        {EsvField::PayType, "PAY_TP"},
                                        {EsvField::DaysEmployed, "KD_PTV"},
                                        {EsvField::DaysSick, "KD_NP"},
                                        {EsvField::DaysUnpaid, "KD_NZP"},
                                        {EsvField::DaysMaternity, "KD_VP"},
                                        {EsvField::Month, "PAY_MNTH"},
                                        {EsvField::Year, "PAY_YEAR"},
                                        {EsvField::Otk, "OTK"},
                                        {EsvField::Nrc, "NRC"}};
                          for (const auto& f : fields)
                              z[f.Place] = FieldText(m.Rows, QString::fromLatin1(f.Name));
                          m.Rows.Call(QStringLiteral("Next"));
                      }
                  });

    // Employment forms are read over a wider window, from three years back, and their ZO goes into
    // ZoT5 while Zo stays unassigned.
    WalkDocuments(EsvDocumentFilter(period.addYears(-3), period.addMonths(2), kind, EmploymentForms),
                  [&](const TOleVariant&) {
                      m.Header = m.Doc.Call(QStringLiteral("DataSets"), {TOleVariant(0)});
                      // The report month and year come from the header and are copied into every
                      // row of the document.
                      const QString month = FieldText(m.Header, QStringLiteral("REP_NMONTH"));
                      const QString year = FieldText(m.Header, QStringLiteral("REP_NYEAR"));
                      m.Rows = m.Doc.Call(QStringLiteral("DataSets"), {TOleVariant(1)});
                      while (!Eof(m.Rows)) {
                          EsvRows.append(TZapis());
                          TZapis& z = EsvRows.last();
                          z[EsvField::Drfo] = Plain(FieldValue(m.Rows, QStringLiteral("NUMIDENT")));
                          z[EsvField::Citizen] = FieldText(m.Rows, QStringLiteral("UKR_GROMAD"));
                          z[EsvField::Family] = FieldText(m.Rows, QStringLiteral("LN"));
                          z[EsvField::Name] = FieldText(m.Rows, QStringLiteral("NM"));
                          z[EsvField::SecName] = FieldText(m.Rows, QStringLiteral("FTN"));
                          z[EsvField::DogCph] = FieldText(m.Rows, QStringLiteral("DOG_CPH"));
                          z[EsvField::ZoT5] = FieldText(m.Rows, QStringLiteral("ZO"));
                          z[EsvField::Month] = month;
                          z[EsvField::Year] = year;
                          z[EsvField::StartDay] = FieldText(m.Rows, QStringLiteral("START_DT"));
                          z[EsvField::EndDay] = FieldText(m.Rows, QStringLiteral("END_DT"));
                          m.Rows.Call(QStringLiteral("Next"));
                      }
                  });
}

void ReadEsvFromMedoc(const QString& taxNumber, const QDateTime& periodDate)
{
    // Emptied before anything else: a failed selection must not leave another person's
    // accruals for the reference sheet.
    EsvAccrualLines.clear();
    LatestEsvDocs.clear();
    const TAppRelease release;
    if (!SelectFirm())
        return;
    TMedocRefs& m = Refs();
    const QDate period = periodDate.date();
    // The same filter, covering fourteen months up to the period, drives both the listing pass and
    // the reading pass.
    const QString filter =
        EsvDocumentFilter(period.addMonths(-14), period, FirmConnect.FirmKind, AccrualForms);

    m.DocList = m.App.Call(QStringLiteral("DocumentsDataSet"), {Wide(filter)});
    m.DocList.Call(QStringLiteral("First"));
    while (!Eof(m.DocList)) {
        const TTablDocs doc{OleDate(FieldValue(m.DocList, QStringLiteral("PERDATE"))),
                            OleDate(FieldValue(m.DocList, QStringLiteral("MODDATE"))),
                            FieldText(m.DocList, QStringLiteral("CODE"))};
        bool known = false;
        // One entry is kept per period date. A later modification date replaces it, and an equal
        // one keeps the entry found first.
        for (TTablDocs& e : LatestEsvDocs) {
            if (e.PerDate != doc.PerDate)
                continue;
            known = true;
            if (e.ModDate < doc.ModDate)
                e = doc;
        }
        if (!known)
            LatestEsvDocs.append(doc);
        m.DocList.Call(QStringLiteral("Next"));
    }

    const QString crlf = QStringLiteral("\r\n");
    WalkDocuments(
        filter, [&](const TOleVariant& code) {
            const QString codeText = code.ToString();
            // The whole list is walked again, but only documents whose code survived the first
            // pass are read.
            bool latest = false;
            for (const TTablDocs& e : LatestEsvDocs)
                latest = latest || e.DocCode == codeText;
            if (!latest)
                return;
            m.Header = m.Doc.Call(QStringLiteral("DataSets"), {TOleVariant(0)});
            FillFirmFromHeader(m.Header);
            m.Rows = m.Doc.Call(QStringLiteral("DataSets"), {TOleVariant(1)});
            while (!Eof(m.Rows)) {
                const QString numident = FieldText(m.Rows, QStringLiteral("NUMIDENT"));
                // Tax numbers are compared as trimmed text.
                if (numident.trimmed() == taxNumber.trimmed()) {
                    const int payType = FieldValue(m.Rows, QStringLiteral("PAY_TP")).ToInt();
                    // Pay types 6 to 9 and 11 to 13 are skipped.
                    if (payType < 6 || payType == 10 || payType > 13) {
                        // Each line holds five values, each followed by CRLF: tax number, pay
                        // type, month, year, amount.
                        EsvAccrualLines
                            << numident + crlf + QString::number(payType) + crlf +
                                   QString::number(FieldValue(m.Rows, QStringLiteral("PAY_MNTH")).ToInt()) +
                                   crlf +
                                   QString::number(FieldValue(m.Rows, QStringLiteral("PAY_YEAR")).ToInt()) +
                                   crlf +
                                   AmountText(FieldValue(m.Rows, QStringLiteral("SUM_TOTAL")).ToDouble()) +
                                   crlf;
                    }
                }
                m.Rows.Call(QStringLiteral("Next"));
            }
        });
}

void LoadFromMedoc(const QDateTime& periodDate)
{
    if (!Formqzmain || Formqzmain->ShownFirm().isEmpty())
        return;
    if (!StartMedoc()) {
        // All nested override cursors are removed so the message box is not shown under a busy
        // cursor.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        MyMessageDlg(LangMessage, LangCheckMedocSettings, mtInformation, mbOK, Formqzmain);
        return;
    }
    // The wait window and the status text go however the reading ends.
    struct TWaitShown {
        TWaitShown()
        {
            if (FormMarqueeFind)
                FormMarqueeFind->show();
            Status(LangCollectingParams);
        }
        ~TWaitShown()
        {
            if (FormMarqueeFind)
                FormMarqueeFind->close();
            if (Formqzmain)
                Formqzmain->SetStatusPanelText(0, QString());
            QCoreApplication::processEvents();
        }
    } wait;
    ImportEsvFromMedoc(periodDate);
}

void RunEsvLoad(const QDate& period)
{
    // The steps run in this order. The personnel import works from EsvRows even when LoadFromMedoc
    // returned without reading, on whatever rows were last loaded. LoadPersonnel reloads sgPer
    // before the tab is filled and ticked, so newly added persons can be ticked. An exception from
    // any step stops the steps after it.
    LoadFromMedoc(period.startOfDay());
    ImportEsvPersonnel();
    LoadPersonnel();
    FillEsvTab();
    TickEsvEmployees();
}
