#include "UnitSelectDoc.h"

#include "Automation.h"
#include "IniFile.h"
#include "SettingKeys.h"
#include "TabelErrors.h"
#include "TestHook.h"
#include "UnitApplication.h"
#include "UnitDeclension.h"
#include "UnitDocFillers.h"
#include "UnitDocList.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
#include "UnitIndicator.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitSelectEmployee.h"
#include "UnitType.h"
#include "UnitWindowCentre.h"
#include "qzmain.h"
#include "ui_UnitSelectDoc.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QResizeEvent>
#include <QSaveFile>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QThreadPool>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

TFormSelectDoc* FormSelectDoc = nullptr;
QStringList EmployeeSexList;
QStringList EmployeeRnokppList;
int LvSortColumn = 0;

namespace
{

const QString PlaceSection = QStringLiteral("FormSelectDoc");
const int CommissionColumns = 5;

std::function<QString(const QString&)>& FolderAnswerer()
{
    static std::function<QString(const QString&)> answerer;
    return answerer;
}

QString SettingsFile()
{
    return SettingsFilePath(TSettingsFile::Settings);
}

// A list row sorts by the column last clicked.
class TDocItem : public QTreeWidgetItem
{
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return TFormSelectDoc::LVCompare(this, &other) < 0;
    }
};

// The folder with one trailing separator; an empty text stays empty rather than becoming
// the root folder.
QString WithTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The entry of `list` for the combo's chosen item; the empty text for a name typed in
// rather than chosen, which belongs to no employee of the list.
QString EntryOfChoice(const QComboBox* combo, const QStringList& list)
{
    const int index = combo->currentIndex();
    if (index < 0 || index >= list.size() || combo->currentText() != combo->itemText(index))
        return QString();
    return list.at(index);
}

// Whether the combo's text is the item chosen from its list rather than typed.
bool IsPicked(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    return index >= 0 && combo->currentText() == combo->itemText(index);
}

// A signatory's sex code: the list's entry for a picked name, the patronymic's for a typed one.
QString SexOfChoice(const QComboBox* combo)
{
    if (IsPicked(combo))
        return EntryOfChoice(combo, EmployeeSexList);
    return SignatorySexCode(combo->currentText(), QString());
}

// Sets an editable combo's text, choosing the item of that text when there is one.
void SetComboText(QComboBox* combo, const QString& text)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    combo->setEditText(text);
}

// The database's English texts become a sentence naming the cause and the file.
void ShowError(const ETabelError& error)
{
    ShowApplicationError(ApplicationErrorText(error));
}

bool& WarmUpOnShow()
{
    static bool on = false;
    return on;
}

constexpr auto RoutineAnswerer =
    TestHook<TFormSelectDoc::TDocumentRoutineAnswerer, struct DocumentRoutineTag>;

// The routine of each kind of list row, found by the prefix of the row's file name, in
// the order the prefixes are tried (the two sick-leave protocols share theirs). Year
// documents take no file name.
struct TDocRoutine {
    TDocKind Kind; // its prefix (DocKindPrefix) finds the row's routine
    const char* Name;
    void (*Year)(const TDocumentRequest& request);
    void (*Single)(const TDocumentRequest& request, const QString& fileName, const QString& guid);
};

const TDocRoutine DocRoutines[] = {
    {dkPrizUpov, "CreatePrizUpov", CreatePrizUpov, nullptr},
    {dkNakKomis, "CreateNakKomis", CreateNakKomis, nullptr},
    {dkShtatRoz, "CreateShtatnyjrozklad", CreateShtatnyjrozklad, nullptr},
    {dkGrafikVidpustok, "CreateGrafikOtpuskov", CreateGrafikOtpuskov, nullptr},
    {dkRozrVidpustka, "CreateRozrVidpustka", nullptr, CreateRozrVidpustka},
    {dkNakazVidpustka, "CreateNakazVidpustka", nullptr, CreateNakazVidpustka},
    {dkPovidomVidpustka, "CreatePovidomVidpustka", nullptr, CreatePovidomVidpustka},
    {dkDopomogaUpov, "CreateProtokolDopomoga", nullptr, CreateProtokolDopomoga},
    {dkZayavaZvilnenya, "CreateZayavaZvilnenya", nullptr, CreateZayavaZvilnenya},
    {dkNakazZvilnenya, "CreateNakazZvilnenya", nullptr, CreateNakazZvilnenya},
    {dkZayavaPriyom, "CreateZayavaPriyom", nullptr, CreateZayavaPriyom},
    {dkNakazPriyom, "CreateNakazPriyom", nullptr, CreateNakazPriyom},
    {dkPovidomPriyom, "CreatePovidomPriyom", nullptr, CreatePovidomPriyom},
};

const TDocRoutine* RoutineOfFileName(const QString& fileName)
{
    for (const TDocRoutine& r : DocRoutines)
        if (fileName.contains(DocKindPrefix(r.Kind)))
            return &r;
    return nullptr;
}

void CallRoutine(const TDocRoutine& routine, const TDocumentRequest& request, const QString& fileName,
                 const QString& guid)
{
    if (RoutineAnswerer()) {
        if (routine.Single)
            RoutineAnswerer()(QLatin1String(routine.Name), fileName, guid);
        else
            RoutineAnswerer()(QLatin1String(routine.Name), QString(), QString());
        return;
    }
    if (routine.Single)
        routine.Single(request, fileName, guid);
    else
        routine.Year(request);
}

// The name and position fields and the edits kept in the firm's settings, by their keys, in
// the order the settings file lists them.
QVector<std::pair<QString, QComboBox*>> StoredCombos(const Ui::TFormSelectDoc& ui)
{
    QVector<std::pair<QString, QComboBox*>> combos = {
        {QStringLiteral("ZatvPos"), ui.ComboBox1},   {QStringLiteral("ZatvPIB"), ui.ComboBox2},
        {QStringLiteral("GlBuhPos"), ui.ComboBox10}, {QStringLiteral("ComboBox11"), ui.ComboBox11},
        {QStringLiteral("PidpPos"), ui.ComboBox3},   {QStringLiteral("PidpPIB"), ui.ComboBox4},
    };
    for (QComboBox* combo : {ui.ComboBox5, ui.ComboBox6, ui.ComboBox7, ui.ComboBox8, ui.ComboBox9})
        combos.append({combo->objectName(), combo});
    return combos;
}

QVector<QLineEdit*> StoredEdits(const Ui::TFormSelectDoc& ui)
{
    return {ui.EditDPol, ui.EditBPol, ui.EditPPol, ui.EditPol, ui.EditPol1,
            ui.EditPol2, ui.EditPol3, ui.EditPol4, ui.dDRFO,   ui.bDRFO};
}

void CloseProgress()
{
    EndProgress();
}

// How a document uses a signatory's name: declined, or in a sentence whose words agree with
// the person (the name must be picked or taken apart), or only to sign with (a name already
// written as a signature will do, too).
enum class TNameUse { Declined, Signs };
struct TNameNeed {
    const char* Routine;
    const char* Combo;
    TNameUse Use;
    int Radio; // 0 always; 1 only with the representative, 2 only with the commission
};
const TNameNeed NameNeeds[] = {
    {"CreatePrizUpov", "ComboBox2", TNameUse::Declined, 0},
    {"CreatePrizUpov", "ComboBox5", TNameUse::Declined, 0},
    {"CreatePrizUpov", "ComboBox6", TNameUse::Declined, 0},
    {"CreatePrizUpov", "ComboBox7", TNameUse::Declined, 0},
    {"CreatePrizUpov", "ComboBox8", TNameUse::Declined, 0},
    {"CreateNakKomis", "ComboBox2", TNameUse::Signs, 0},
    {"CreateShtatnyjrozklad", "ComboBox2", TNameUse::Signs, 0},
    {"CreateShtatnyjrozklad", "ComboBox4", TNameUse::Signs, 0},
    {"CreateShtatnyjrozklad", "ComboBox11", TNameUse::Signs, 0},
    {"CreateGrafikOtpuskov", "ComboBox2", TNameUse::Signs, 0},
    {"CreateGrafikOtpuskov", "ComboBox4", TNameUse::Signs, 0},
    {"CreateNakazVidpustka", "ComboBox2", TNameUse::Signs, 0},
    {"CreatePovidomVidpustka", "ComboBox2", TNameUse::Signs, 0},
    {"CreateProtokolDopomoga", "ComboBox5", TNameUse::Declined, 1},
    {"CreateProtokolDopomoga", "ComboBox9", TNameUse::Signs, 2},
    {"CreateZayavaZvilnenya", "ComboBox2", TNameUse::Declined, 0},
    {"CreateNakazZvilnenya", "ComboBox2", TNameUse::Signs, 0},
    {"CreateZayavaPriyom", "ComboBox2", TNameUse::Declined, 0},
    {"CreateNakazPriyom", "ComboBox2", TNameUse::Signs, 0},
    {"CreatePovidomPriyom", "ComboBox2", TNameUse::Signs, 0},
    {"CreatePovidomPriyom", "ComboBox11", TNameUse::Signs, 0},
};

// The caption the window shows beside a name field.
QString CaptionOfNameField(const QString& combo)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("ComboBox2"), QStringLiteral("Керівник")},
        {QStringLiteral("ComboBox4"), QStringLiteral("Кадровик")},
        {QStringLiteral("ComboBox11"), QStringLiteral("Головний бухгалтер")},
        {QStringLiteral("ComboBox5"), QStringLiteral("Уповноважений ФСС")},
        {QStringLiteral("ComboBox6"), QStringLiteral("Голова зборів")},
        {QStringLiteral("ComboBox7"), QStringLiteral("Секретар зборів")},
        {QStringLiteral("ComboBox8"), QStringLiteral("Виступили")},
        {QStringLiteral("ComboBox9"), QStringLiteral("Голова комісії")},
    };
    return captions.value(combo);
}

} // namespace

QString SexCodeOfRnokpp(const QString& rnokpp)
{
    if (rnokpp.size() < 2)
        return QString();
    const QChar c = rnokpp.at(rnokpp.size() - 2);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return QString();
    return (c.unicode() - '0') % 2 ? QStringLiteral("1") : QStringLiteral("0");
}

namespace
{
// A word with a capital first letter, and after a hyphen ("квітка-основ'яненко" gives
// "Квітка-Основ'яненко"); the other letters as typed ("ОЛІЙНИК" stays).
QString WithCapitalFirst(const QString& word)
{
    QString w = word;
    for (int i = 0; i < w.size(); ++i)
        if (i == 0 || w[i - 1] == QLatin1Char('-'))
            w[i] = w[i].toUpper();
    return w;
}

bool IsPatronymic(const QString& word)
{
    return !PatronymicSexCode(word).isEmpty();
}
} // namespace

QString PatronymicSexCode(const QString& patronymic)
{
    const QString w = patronymic.trimmed().toLower();
    // "-ович" alone would take a one-syllable word for a patronymic.
    if (w.size() < 5)
        return QString();
    if (w.endsWith(u"ович"))
        return QStringLiteral("1");
    if (w.endsWith(u"івна") || w.endsWith(u"ївна") || w.endsWith(u"ична"))
        return QStringLiteral("0");
    return QString();
}

bool TakeNameApart(const QString& typed, QString& family, QString& name, QString& patronymic)
{
    const QStringList words = typed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 3 || typed.contains(QLatin1Char('.')))
        return false;
    // A surname may itself end like a patronymic (Петрович Іван Петрович).
    if (IsPatronymic(words[2])) {
        family = words[0];
        name = words[1];
        patronymic = words[2];
    } else if (IsPatronymic(words[1])) {
        name = words[0];
        patronymic = words[1];
        family = words[2];
    } else {
        return false;
    }
    family = WithCapitalFirst(family);
    name = WithCapitalFirst(name);
    patronymic = WithCapitalFirst(patronymic);
    return true;
}

QString DocumentPersonName(const QString& typed)
{
    QString family, name, patronymic;
    if (TakeNameApart(typed, family, name, patronymic))
        return family + QLatin1Char(' ') + name + QLatin1Char(' ') + patronymic;
    QStringList words = typed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words) {
        w = WithCapitalFirst(w);
        // initials written together ("п.і.") each get their capital
        for (int i = 1; i < w.size(); ++i)
            if (w[i - 1] == QLatin1Char('.'))
                w[i] = w[i].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

QString SignatorySexCode(const QString& name, const QString& listCode)
{
    if (listCode == QLatin1String("0") || listCode == QLatin1String("1"))
        return listCode;
    QString family, given, patronymic;
    return TakeNameApart(name, family, given, patronymic) ? PatronymicSexCode(patronymic) : QString();
}

QString UntakeableNamesText(const QVector<QPair<QString, QString>>& fields)
{
    QStringList named;
    for (const auto& [caption, text] : fields)
        named << QStringLiteral("«%1» – «%2»").arg(caption, text.simplified());
    return QStringLiteral("%1 %2. Впишіть прізвище, ім’я та по батькові повністю (або ім’я, по батькові та "
                          "прізвище) чи виберіть працівника зі списку. Збереження скасовано.")
        .arg(fields.size() > 1 ? QStringLiteral("Не вдалося розібрати імена:")
                               : QStringLiteral("Не вдалося розібрати ім’я:"),
             named.join(QStringLiteral("; ")));
}

void WarmUpForDocuments()
{
    QThreadPool::globalInstance()->start([] {
        // A first decline after the load brings the dictionary's pages in.
        if (LoadDeclensionDictionary()) {
            QString family = QStringLiteral("Білокінь"), name = QStringLiteral("Ольга"),
                    patronymic = QStringLiteral("Петрівна");
            DeclinePersonName(family, name, patronymic, 0, 1);
        }
    });
    PrestartOfficeSession();
}

QByteArray CommissionCsvText(const QVector<QStringList>& rows)
{
    QByteArray out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row) {
            bool quote = false;
            for (const QChar c : cell)
                if (c.unicode() <= 32 || c == QLatin1Char('"') || c == QLatin1Char(','))
                    quote = true;
            if (quote) {
                QString inner = cell;
                inner.replace(QLatin1String("\""), QLatin1String("\"\""));
                cells << QLatin1Char('"') + inner + QLatin1Char('"');
            } else {
                cells << cell;
            }
        }
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

QVector<QStringList> ParseCommissionCsv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QVector<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool lineHasText = false;
    const auto endLine = [&] {
        if (lineHasText) {
            fields << field;
            rows << fields;
        }
        fields.clear();
        field.clear();
        lineHasText = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            lineHasText = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
            lineHasText = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            endLine();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            field += c;
            lineHasText = true;
        }
    }
    endLine();
    return rows;
}

int CompareListText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const int n = qMin(x.size(), y.size());
    for (int i = 0; i < n; ++i) {
        unsigned char p = static_cast<unsigned char>(x.at(i));
        unsigned char q = static_cast<unsigned char>(y.at(i));
        if (p >= 'a' && p <= 'z')
            p -= 32;
        if (q >= 'a' && q <= 'z')
            q -= 32;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

TFormSelectDoc::TFormSelectDoc(QWidget* parent) : TDeferredUiDialog(parent, [this] { SetUpControls(); })
{
    // The main window's top bar opens this window through its hook.
    DocumentsRoutine = [] {
        if (FormSelectDoc)
            FormSelectDoc->exec();
    };
}

void TFormSelectDoc::SetUpControls()
{
    ui->setupUi(this);
    KeepFieldsSingleLine(this);
    m_designSize = size();
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        m_designPlaces.insert(w, w->geometry());
    ui->LV->header()->setSectionsClickable(true);
    ui->LV->header()->setSortIndicatorShown(false);
    ui->LV->setColumnWidth(0, 200);
    ui->LV->setColumnWidth(1, 300);
    ui->LV->setColumnWidth(2, 300);
    connect(ui->LV->header(), &QHeaderView::sectionClicked, this, &TFormSelectDoc::LVColumnClick);
    // A width the user gives a column is kept from one showing to the next; one the list's
    // texts gave it is worked out afresh, so a year of few documents does not leave the
    // columns too narrow for the next.
    connect(ui->LV->header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (!m_fitting)
            m_lvAutoColumns.removeAll(column);
    });
    connect(ui->RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Change();
    });
    connect(ui->RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Change();
    });
    connect(ui->seYearSel, qOverload<int>(&QSpinBox::valueChanged), this, &TFormSelectDoc::seYearSelChange);
    connect(ui->sbAdd1, &QToolButton::clicked, this, &TFormSelectDoc::sbAdd1Click);
    connect(ui->sbDel1, &QToolButton::clicked, this, &TFormSelectDoc::sbDel1Click);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFormSelectDoc::SpeedButton1Click);
    connect(ui->Edit1, &QLineEdit::editingFinished, this, &TFormSelectDoc::Edit1EditingDone);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormSelectDoc::Button2Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TFormSelectDoc::Button1Click);

    // A name chosen from the list or typed over: both reach the handler.
    const std::pair<QComboBox*, void (TFormSelectDoc::*)()> names[] = {
        {ui->ComboBox2, &TFormSelectDoc::ComboBox2Change},
        {ui->ComboBox4, &TFormSelectDoc::ComboBox4Change},
        {ui->ComboBox5, &TFormSelectDoc::ComboBox5Change},
        {ui->ComboBox6, &TFormSelectDoc::ComboBox6Change},
        {ui->ComboBox7, &TFormSelectDoc::ComboBox7Change},
        {ui->ComboBox8, &TFormSelectDoc::ComboBox8Change},
        {ui->ComboBox9, &TFormSelectDoc::ComboBox9Change},
        {ui->ComboBox11, &TFormSelectDoc::ComboBox11Change},
    };
    for (const auto& [combo, handler] : names) {
        // The two orders a typed name is taken apart in (the patronymic tells them apart).
        combo->setToolTip(QStringLiteral("Виберіть працівника зі списку або впишіть прізвище, ім’я та по "
                                         "батькові (чи ім’я, по батькові та прізвище) повністю"));
        connect(combo, qOverload<int>(&QComboBox::activated), this, handler);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, handler);
    }
}

TFormSelectDoc::~TFormSelectDoc()
{
    if (FormSelectDoc == this)
        FormSelectDoc = nullptr;
}

void TFormSelectDoc::SetWarmUpOnShow(bool on)
{
    WarmUpOnShow() = on;
}

void TFormSelectDoc::SetDocumentRoutineAnswerer(TDocumentRoutineAnswerer answerer)
{
    RoutineAnswerer() = std::move(answerer);
}

void TFormSelectDoc::SetFolderDialogAnswerer(std::function<QString(const QString&)> answerer)
{
    FolderAnswerer() = std::move(answerer);
}

QString TFormSelectDoc::SettingsSection()
{
    return QStringLiteral("FormSelectDoc") + FirmConnect.OKPO + FirmConnect.Filiya;
}

QString TFormSelectDoc::CommissionGridFile()
{
    return QStringLiteral("SG1") + QStringLiteral("FormSelectDoc") + FirmConnect.OKPO + FirmConnect.Filiya +
           QStringLiteral(".ini");
}

void TFormSelectDoc::showEvent(QShowEvent* event)
{
    // A window restored from the task bar is not a new showing.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFormSelectDoc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FollowSize();
}

void TFormSelectDoc::FollowSize()
{
    if (m_designSize.isEmpty())
        return;
    const QRect list = m_designPlaces.value(ui->LV);
    const int dx = width() - m_designSize.width();
    // The list keeps a few rows however small the window is made.
    const int listHeight = std::max(100, list.height() + height() - m_designSize.height());
    const int dy = listHeight - list.height();
    const QList<QWidget*> stretching = {ui->LV, ui->Edit1, ui->ComboBox2, ui->ComboBox11, ui->ComboBox4};
    const QList<QWidget*> following = {ui->SpeedButton1, ui->Button1, ui->Button2};
    for (auto it = m_designPlaces.cbegin(); it != m_designPlaces.cend(); ++it) {
        QWidget* w = it.key();
        QRect r = it.value();
        if (w == ui->LV) {
            r.setHeight(listHeight);
        } else if (r.top() > list.bottom()) {
            r.translate(0, dy);
        }
        if (following.contains(w))
            r.translate(std::max(0, dx), 0);
        // A group keeps the height the showing gave it.
        if (w != ui->LV)
            r.setHeight(w->height());
        if (stretching.contains(w))
            r.setWidth(std::max(it.value().width(), it.value().width() + dx));
        else
            r.setWidth(w->width());
        w->setGeometry(r);
    }
}

void TFormSelectDoc::done(int result)
{
    // Escape, "Закрити" or the close box while documents are being made stop the run once
    // the document in hand is done; the window stays for the rows left ticked.
    if (m_running) {
        ProgressCancelled = true;
        return;
    }
    // Every way of closing (the button, Escape, the close box) passes here once.
    RunCloseHandler([this] { FormClose(); });
    QDialog::done(result);
}

void TFormSelectDoc::LoadPosada()
{
    QStringList items;
    if (Formqzmain && Formqzmain->sgPosada) {
        const QTableWidget* grid = Formqzmain->sgPosada;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem* item = grid->item(r, 0);
            items << (item ? item->text() : QString());
        }
    }
    for (QComboBox* combo : {ui->ComboBox1, ui->ComboBox3, ui->ComboBox10}) {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
    }
}

void TFormSelectDoc::LoadUpovCB()
{
    TSQLQuery q;
    OpenLocalSql(q, QStringLiteral("SELECT family, name, sec_name, drfo FROM employee WHERE okpo = ?"),
                 {FirmConnect.OKPO});
    q.Open();
    QStringList names;
    EmployeeSexList.clear();
    EmployeeRnokppList.clear();
    for (q.First(); !q.Eof(); q.Next()) {
        names << StoredToDisplay(
            CapitalizeName(q.FieldByName(QStringLiteral("family")).AsString() + QLatin1Char(' ') +
                           q.FieldByName(QStringLiteral("name")).AsString() + QLatin1Char(' ') +
                           q.FieldByName(QStringLiteral("sec_name")).AsString()));
        const QString drfo = q.FieldByName(QStringLiteral("drfo")).AsString();
        EmployeeSexList << SexCodeOfRnokpp(drfo);
        EmployeeRnokppList << drfo;
    }
    q.Close();
    for (QComboBox* combo : {ui->ComboBox2, ui->ComboBox4, ui->ComboBox5, ui->ComboBox6, ui->ComboBox7,
                             ui->ComboBox8, ui->ComboBox9, ui->ComboBox11}) {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(names);
    }
}

QVector<QStringList> TFormSelectDoc::CommissionRows() const
{
    QVector<QStringList> rows;
    for (int r = 0; r < ui->SG1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ui->SG1->columnCount(); ++c) {
            const QTableWidgetItem* item = ui->SG1->item(r, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

namespace
{
TDocSignatory SignatoryOf(const QComboBox* combo, const QLineEdit* sexCode, const QLineEdit* rnokpp = nullptr)
{
    const QString text = combo->currentText();
    return {DocumentPersonName(text), SignatorySexCode(text, sexCode->text()),
            rnokpp ? rnokpp->text() : QString()};
}
} // namespace

TDocumentRequest TFormSelectDoc::DocumentRequest()
{
    TDocumentRequest r;
    r.Owner = this;
    r.Year = ui->seYearSel->value();
    r.Folder = ui->Edit1->text();
    r.FirmName = FirmName;
    r.FirmCode = FirmEDRPOU;
    r.DirectorPosition = ui->ComboBox1->currentText();
    r.Director = SignatoryOf(ui->ComboBox2, ui->EditDPol, ui->dDRFO);
    r.HrPosition = ui->ComboBox3->currentText();
    r.Hr = SignatoryOf(ui->ComboBox4, ui->EditPPol);
    r.Accountant = SignatoryOf(ui->ComboBox11, ui->EditBPol, ui->bDRFO);
    r.Representative = ui->RadioButton1->isChecked();
    r.RepresentativePerson = SignatoryOf(ui->ComboBox5, ui->EditPol);
    r.Speaker = SignatoryOf(ui->ComboBox8, ui->EditPol3);
    r.MeetingChairman = SignatoryOf(ui->ComboBox6, ui->EditPol1);
    r.Secretary = SignatoryOf(ui->ComboBox7, ui->EditPol2);
    const QString chairmanRnokpp = ui->EditPol4->text();
    r.CommissionChairman = {DocumentPersonName(ui->ComboBox9->currentText()), SexCodeOfRnokpp(chairmanRnokpp),
                            chairmanRnokpp};
    for (const QStringList& cells : CommissionRows())
        r.Members.append({cells.value(0), cells.value(1), cells.value(2), cells.value(3)});
    return r;
}

void TFormSelectDoc::SetCommissionRows(const QVector<QStringList>& rows)
{
    // The first line sets the number of cells of every row; the grid keeps at least its
    // five columns and one row, so "no member" stays a single empty row.
    const int fields = rows.isEmpty() ? CommissionColumns : rows.first().size();
    ui->SG1->clearContents();
    ui->SG1->setColumnCount(qMax(CommissionColumns, fields));
    ui->SG1->setRowCount(qMax(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields && c < rows.at(r).size(); ++c)
            ui->SG1->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

void TFormSelectDoc::ReadCommissionFile()
{
    m_commissionRead = true;
    QFile commission(CommissionGridFile());
    if (commission.exists()) {
        if (commission.open(QIODevice::ReadOnly)) {
            SetCommissionRows(ParseCommissionCsv(commission.readAll()));
            for (int r = 0; r < ui->SG1->rowCount(); ++r)
                if (QTableWidgetItem* item = ui->SG1->item(r, 0))
                    item->setText(CapitalizeName(item->text()));
        } else {
            // Closing must not overwrite the list it could not read.
            m_commissionRead = false;
            std::fprintf(stderr, "tabel: %s: %s\n", qUtf8Printable(CommissionGridFile()),
                         qUtf8Printable(commission.errorString()));
            const QString cause = FileReadFailureCause(CommissionGridFile());
            MyMessageDlg(
                QStringLiteral("Помилка"),
                QStringLiteral("Не вдалося прочитати список членів комісії з файлу %1: %2.")
                    .arg(QDir::toNativeSeparators(QFileInfo(CommissionGridFile()).absoluteFilePath()),
                         cause.isEmpty() ? QStringLiteral("помилка читання диска") : cause),
                mtError, mbOK, this);
        }
    }
}

void TFormSelectDoc::FormShow()
{
    m_prepared = false;
    // The documents decline names; the spelling dictionary loads meanwhile, off this thread.
    if (WarmUpOnShow() && !ExcelFound)
        WarmUpForDocuments();
    else
        QThreadPool::globalInstance()->start([] { LoadDeclensionDictionary(); });
    // The year first: a showing that stops on a database error still shows the main
    // window's year, never the field's empty value.
    if (Formqzmain) {
        const QSignalBlocker block(ui->seYearSel);
        ui->seYearSel->setValue(Formqzmain->ShownYear());
    }
    try {
        LoadPosada();
        LoadUpovCB();
    } catch (const ETabelError& error) {
        ShowError(error);
        return;
    }

    // A member of an earlier showing must not stay when the file holds none.
    SetCommissionRows({});

    const TIniFile ini(SettingsFile());
    // Without a stored place the window opens centred over the main window.
    if (!ReadWindowPlace(ini, PlaceSection, this))
        CentreOverOwner(this);

    const QString section = SettingsSection();
    ui->Edit1->setText(ini.ReadString(section, QStringLiteral("SaveDocPath"), QString()));
    for (const auto& [key, combo] : StoredCombos(*ui))
        SetComboText(combo, ini.ReadString(section, key, QString()));
    for (QLineEdit* edit : StoredEdits(*ui))
        edit->setText(ini.ReadString(section, edit->objectName(), QString()));
    {
        // Both may be off (nothing stored yet); when both are stored on, the second wins.
        const QSignalBlocker b1(ui->RadioButton1), b2(ui->RadioButton2);
        ui->RadioButton1->setAutoExclusive(false);
        ui->RadioButton2->setAutoExclusive(false);
        const bool r1 = ini.ReadBool(section, QStringLiteral("RadioButton1"), false);
        const bool r2 = ini.ReadBool(section, QStringLiteral("RadioButton2"), false);
        ui->RadioButton1->setChecked(r1 && !r2);
        ui->RadioButton2->setChecked(r2);
        ui->RadioButton1->setAutoExclusive(true);
        ui->RadioButton2->setAutoExclusive(true);
    }
    // A column without a stored width is sized by its texts once the list is built.
    m_lvAutoColumns.clear();
    m_fitting = true;
    for (int c = 0; c < 3; ++c) {
        const QString key = QStringLiteral("FSDCol%1").arg(c + 1);
        if (!ini.ValueExists(section, key))
            m_lvAutoColumns << c;
        ui->LV->setColumnWidth(c, ini.ReadInteger(section, key, 200));
    }
    m_fitting = false;

    ReadCommissionFile();

    // A name stored with initials must be chosen again in full.
    for (QComboBox* combo : {ui->ComboBox2, ui->ComboBox4})
        if (combo->currentText().contains(QLatin1Char('.')))
            SetComboText(combo, QString());

    ReadMissingFirmIdentity();

    // No folder stored: the user's home folder.
    if (ui->Edit1->text().isEmpty())
        ui->Edit1->setText(WithTrailingSeparator(QDir::homePath()));

    ui->SG1->setColumnWidth(0, qMax(0, ui->SG1->width() - 20));
    for (int c = 1; c < ui->SG1->columnCount(); ++c)
        ui->SG1->setColumnHidden(c, true);

    if (!ui->RadioButton1->isChecked() && !ui->RadioButton2->isChecked()) {
        // No stored choice: a commission for more than fifteen employees listed.
        const int listed = Formqzmain && Formqzmain->sgPer ? Formqzmain->sgPer->rowCount() : 0;
        const QSignalBlocker b1(ui->RadioButton1), b2(ui->RadioButton2);
        if (listed > 15)
            ui->RadioButton2->setChecked(true);
        else
            ui->RadioButton1->setChecked(true);
    }

    ui->GroupBox1->resize(ui->GroupBox1->width(),
                          2 * ui->ComboBox8->height() + ui->ComboBox8->geometry().top() + 4);
    ui->GroupBox1->setVisible(ui->RadioButton1->isChecked());
    ui->GroupBox2->setVisible(ui->RadioButton2->isChecked());

    m_prepared = true;
    RebuildList();
}

void TFormSelectDoc::FormClose()
{
    TIniFile ini(SettingsFile());
    ini.BeginUpdate();
    WriteWindowPlace(ini, PlaceSection, this);
    // After a showing that stopped half-way the controls do not hold the stored values;
    // writing them would wipe the firm's signatories and members.
    if (m_prepared) {
        const QString section = SettingsSection();
        ini.WriteString(section, QStringLiteral("SaveDocPath"), ui->Edit1->text());
        for (const auto& [key, combo] : StoredCombos(*ui))
            ini.WriteString(section, key, combo->currentText());
        for (QLineEdit* edit : StoredEdits(*ui))
            ini.WriteString(section, edit->objectName(), edit->text());
        ini.WriteBool(section, QStringLiteral("RadioButton1"), ui->RadioButton1->isChecked());
        ini.WriteBool(section, QStringLiteral("RadioButton2"), ui->RadioButton2->isChecked());
        for (int c = 0; c < 3; ++c)
            if (!m_lvAutoColumns.contains(c))
                ini.WriteInteger(section, QStringLiteral("FSDCol%1").arg(c + 1), ui->LV->columnWidth(c));
    }
    if (!ini.EndUpdate())
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Не вдалося зберегти налаштування у файлі ") + ini.FileName(), mtError,
                     mbOK, this);
    if (!m_prepared || !m_commissionRead)
        return;

    QSaveFile file(CommissionGridFile());
    const QByteArray text = CommissionCsvText(CommissionRows());
    // The members' tax numbers are personal data: a new list is for its owner's eyes only;
    // an existing one keeps the rights it was given.
    const bool made = !QFileInfo::exists(CommissionGridFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
        (made && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) || !file.commit()) {
        std::fprintf(stderr, "tabel: %s: %s\n", qUtf8Printable(CommissionGridFile()),
                     qUtf8Printable(file.errorString()));
        const QString cause = FileWriteFailureCause(CommissionGridFile());
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Не вдалося зберегти список членів комісії у файлі %1: %2.")
                         .arg(QDir::toNativeSeparators(QFileInfo(CommissionGridFile()).absoluteFilePath()),
                              cause.isEmpty() ? QStringLiteral("помилка запису на диск") : cause),
                     mtError, mbOK, this);
    }
}

void TFormSelectDoc::LoadWikEnd()
{
    WikEndList = BuildWikEndList(ui->seYearSel->value());
    SaveWikEndList(WikEndList);
}

void TFormSelectDoc::SelectDoc()
{
    ui->LV->clear();
    LoadWikEnd();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    BuildYearDocList(ui->seYearSel->value(), ui->RadioButton1->isChecked(), SingleFirmMode,
                     [this, &icon](const TDocRow& row) {
                         auto* item = new TDocItem(ui->LV);
                         item->setText(0, row.FileName);
                         item->setText(1, row.Document);
                         item->setText(2, StoredToDisplay(row.Content));
                         if (row.HasGuid)
                             item->setText(3, row.Guid);
                         item->setIcon(0, icon);
                         item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                         item->setCheckState(0, Qt::Unchecked);
                         // What a column too narrow for it cuts is read in full in the hint.
                         for (int c = 0; c < 3; ++c)
                             item->setToolTip(c, item->text(c));
                     });
    // A fitted column may take the list's width but for room to see the next column begin;
    // a file name is read whole where the list allows it.
    const int widest = std::max(480, ui->LV->viewport()->width() - 200);
    m_fitting = true;
    for (int c : std::as_const(m_lvAutoColumns)) {
        ui->LV->resizeColumnToContents(c);
        ui->LV->setColumnWidth(c, std::min(ui->LV->columnWidth(c), widest));
    }
    m_fitting = false;
}

void TFormSelectDoc::RebuildList()
{
    try {
        SelectDoc();
    } catch (const ETabelError& error) {
        ShowError(error);
    }
}

int TFormSelectDoc::LVCompare(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2)
{
    // A year row has no GUID: it compares as the empty text.
    return CompareListText(item1->text(LvSortColumn), item2->text(LvSortColumn));
}

void TFormSelectDoc::LVColumnClick(int column)
{
    LvSortColumn = column;
    ui->LV->sortItems(column, Qt::AscendingOrder);
}

void TFormSelectDoc::RadioButton1Change()
{
    ui->GroupBox1->setVisible(ui->RadioButton1->isChecked());
    ui->GroupBox2->setVisible(ui->RadioButton2->isChecked());
    RebuildList();
}

void TFormSelectDoc::seYearSelChange()
{
    RebuildList();
}

void TFormSelectDoc::sbAdd1Click()
{
    if (!FormSelectEmployee)
        return;
    try {
        if (!FormSelectEmployee->SelectEmployeeDialog())
            return;
    } catch (const ETabelError& error) {
        ShowError(error);
        return;
    }
    QTableWidget* grid = ui->SG1;
    int row = 0;
    const QTableWidgetItem* first = grid->rowCount() > 0 ? grid->item(0, 0) : nullptr;
    if (grid->rowCount() == 0 || (first && !first->text().isEmpty())) {
        row = grid->rowCount();
        grid->insertRow(row);
    }
    const QString cells[] = {CapitalizeName(FormSelectEmployee->EmpFIO), FormSelectEmployee->EmpRNOKPP,
                             FormSelectEmployee->EmpDepart, FormSelectEmployee->EmpPosad};
    for (int c = 0; c < 4; ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void TFormSelectDoc::sbDel1Click()
{
    QTableWidget* grid = ui->SG1;
    if (grid->rowCount() > 1) {
        grid->removeRow(qMax(0, grid->currentRow()));
        return;
    }
    for (int c = 0; c < grid->columnCount(); ++c)
        delete grid->takeItem(0, c);
}

void TFormSelectDoc::ComboBox2Change()
{
    ui->EditDPol->setText(SexOfChoice(ui->ComboBox2));
    ui->dDRFO->setText(EntryOfChoice(ui->ComboBox2, EmployeeRnokppList));
}

void TFormSelectDoc::ComboBox11Change()
{
    ui->EditBPol->setText(SexOfChoice(ui->ComboBox11));
    ui->bDRFO->setText(EntryOfChoice(ui->ComboBox11, EmployeeRnokppList));
}

void TFormSelectDoc::ComboBox4Change()
{
    ui->EditPPol->setText(SexOfChoice(ui->ComboBox4));
}

void TFormSelectDoc::ComboBox5Change()
{
    ui->EditPol->setText(SexOfChoice(ui->ComboBox5));
}

void TFormSelectDoc::ComboBox6Change()
{
    ui->EditPol1->setText(SexOfChoice(ui->ComboBox6));
}

void TFormSelectDoc::ComboBox7Change()
{
    ui->EditPol2->setText(SexOfChoice(ui->ComboBox7));
}

void TFormSelectDoc::ComboBox8Change()
{
    ui->EditPol3->setText(SexOfChoice(ui->ComboBox8));
}

void TFormSelectDoc::ComboBox9Change()
{
    ui->EditPol4->setText(EntryOfChoice(ui->ComboBox9, EmployeeRnokppList));
}

void TFormSelectDoc::Edit1EditingDone()
{
    ui->Edit1->setText(WithTrailingSeparator(ui->Edit1->text()));
}

void TFormSelectDoc::SpeedButton1Click()
{
    const QString start = ui->Edit1->text();
    QString chosen;
    if (FolderAnswerer()) {
        chosen = FolderAnswerer()(start);
    } else {
        QFileDialog dialog(this, QString(), start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        FitFileDialogPlaces(&dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen.isEmpty())
        ui->Edit1->setText(WithTrailingSeparator(chosen));
}

void TFormSelectDoc::Button2Click()
{
    close();
}

void TFormSelectDoc::Button1Click()
{
    // The progress window lets events through after every document: a second click must
    // not start a run inside this one.
    if (m_running)
        return;
    m_running = true;
    SetRunControlsEnabled(false);
    try {
        RunDocuments();
    } catch (const ECancelledByUser&) {
        // The user chose to stop in a question of the run: nothing more to say; the rows
        // from the one in hand on stay ticked.
        CloseProgress();
        SetRunControlsEnabled(true);
        m_running = false;
        return;
    } catch (const std::exception& error) {
        // The rows from the failed one on stay ticked; the bookkeeper is not left with a
        // progress window that nothing will close.
        CloseProgress();
        SetRunControlsEnabled(true);
        m_running = false;
        ShowApplicationError(ApplicationErrorText(error));
        return;
    } catch (...) {
        CloseProgress();
        SetRunControlsEnabled(true);
        m_running = false;
        throw;
    }
    SetRunControlsEnabled(true);
    m_running = false;
}

void TFormSelectDoc::RefreshTypedSexCodes()
{
    // A name stored typed by an earlier version has no code beside it.
    const std::pair<QComboBox*, QLineEdit*> fields[] = {
        {ui->ComboBox2, ui->EditDPol}, {ui->ComboBox11, ui->EditBPol}, {ui->ComboBox4, ui->EditPPol},
        {ui->ComboBox5, ui->EditPol},  {ui->ComboBox6, ui->EditPol1},  {ui->ComboBox7, ui->EditPol2},
        {ui->ComboBox8, ui->EditPol3},
    };
    for (const auto& [combo, edit] : fields)
        if (!IsPicked(combo))
            edit->setText(SignatorySexCode(combo->currentText(), QString()));
}

QString TFormSelectDoc::UntakeableNamesOfRun() const
{
    QStringList routines;
    for (int i = 0; i < ui->LV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->LV->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        if (const TDocRoutine* routine = RoutineOfFileName(item->text(0)))
            routines << QLatin1String(routine->Name);
    }
    // Each field once, refused for the strictest use a ticked document makes of it.
    QStringList combos;
    QHash<QString, TNameUse> uses;
    const int radio = ui->RadioButton1->isChecked() ? 1 : 2;
    for (const TNameNeed& need : NameNeeds) {
        if (!routines.contains(QLatin1String(need.Routine)) || (need.Radio && need.Radio != radio))
            continue;
        const QString combo = QLatin1String(need.Combo);
        if (!uses.contains(combo))
            combos << combo;
        if (!uses.contains(combo) || need.Use == TNameUse::Declined)
            uses[combo] = need.Use;
    }
    QVector<QPair<QString, QString>> refused;
    // In the window's order, top to bottom.
    for (const char* name : {"ComboBox2", "ComboBox11", "ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7",
                             "ComboBox8", "ComboBox9"}) {
        const QString objectName = QLatin1String(name);
        if (!uses.contains(objectName))
            continue;
        const auto* combo = findChild<QComboBox*>(objectName);
        const QString text = combo->currentText().trimmed();
        // An empty field is each document's own matter, as before.
        if (text.isEmpty() || IsPicked(combo))
            continue;
        QString f, n, p;
        if (TakeNameApart(text, f, n, p))
            continue;
        if (uses.value(objectName) == TNameUse::Signs && IsSignatureForm(text))
            continue;
        refused << qMakePair(CaptionOfNameField(objectName), text);
    }
    return refused.isEmpty() ? QString() : UntakeableNamesText(refused);
}

void TFormSelectDoc::SetRunControlsEnabled(bool enabled)
{
    // While the run walks the list, nothing may rebuild, re-sort or re-tick it under it.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Button1, ui->LV, ui->seYearSel, ui->RadioButton1,
                                                      ui->RadioButton2})
        w->setEnabled(enabled);
}

namespace
{
// The refusal names the folder and why it could not be made, so the user knows what to mend.
QString FolderNotMadeText(const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    const QString parent = info.absolutePath();
    QString cause;
    if (!QFileInfo(parent).isDir())
        cause = QStringLiteral("папки %1 немає").arg(QDir::toNativeSeparators(parent));
    else if (info.exists())
        cause = QStringLiteral("під цією назвою вже є файл");
    else
        cause = QStringLiteral("немає дозволу на запис у папку %1").arg(QDir::toNativeSeparators(parent));
    return QStringLiteral("Не вдалось створити папку %1: %2. Збереження скасовано.")
        .arg(QDir::toNativeSeparators(info.absoluteFilePath()), cause);
}
} // namespace

void TFormSelectDoc::RunDocuments()
{
    const auto warn = [this](const QString& text) {
        MyMessageDlg(QStringLiteral("Попередження"), text, mtConfirmation, mbOK, this);
    };

    // Every document of the run takes its people alike: a name one of them could not use
    // stops the run before the first is made.
    RefreshTypedSexCodes();
    const QString untakeable = UntakeableNamesOfRun();
    if (!untakeable.isEmpty()) {
        warn(untakeable);
        return;
    }

    OfficeProbeAtFirstNeed();
    if (ExcelFound && LibreOfficeFound) {
        const QString choice = SelectOfficeSuite();
        if (choice.isEmpty())
            return;
        OfficeKind = choice;
    } else if (ExcelFound) {
        OfficeKind = QStringLiteral("MS");
    } else if (LibreOfficeFound) {
        OfficeKind = QStringLiteral("OOf");
    } else {
        warn(QStringLiteral("Не знайдено програм MS Office Excel, Libre Office. Збереження скасовано."));
        return;
    }

    // Only the last level is made: a folder inside a missing one is refused.
    const QString folder = ui->Edit1->text();
    if (folder.trimmed().isEmpty()) {
        warn(QStringLiteral("Не вказано папку для документів."));
        return;
    }
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        warn(FolderNotMadeText(folder));
        return;
    }

    const TDocumentRequest request = DocumentRequest();
    QTreeWidget* list = ui->LV;
    int ticked = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    // The progress window is this window's own while the run lasts, so its cancel button
    // answers while this window is modal.
    if (ticked > 0)
        StartProgress(ticked, this);

    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const QString fileName = item->text(0);
        if (const TDocRoutine* routine = RoutineOfFileName(fileName)) {
            if (routine->Kind == dkNakKomis) {
                QString refusal;
                if (ui->EditPol4->text().isEmpty())
                    refusal = QStringLiteral(
                        "Не призначений голова комісії або невірний РНОКПП. Збереження скасовано.");
                else if (ui->SG1->rowCount() < 2)
                    refusal = QStringLiteral("Оберіть щонайменше двох членів комісії. Збереження скасовано.");
                if (!refusal.isEmpty()) {
                    warn(refusal);
                    CloseProgress();
                    return;
                }
            }
            TakeDocumentNotMade();
            CallRoutine(*routine, request, fileName, item->text(3));
        }
        StepProgress();
        if (!TakeDocumentNotMade())
            item->setCheckState(0, Qt::Unchecked);
        // "Скасувати" (or the progress window closed) stops the run once the document being
        // made is done; the rows not made stay ticked.
        if (ProgressCancelled)
            break;
    }
    CloseProgress();
}
