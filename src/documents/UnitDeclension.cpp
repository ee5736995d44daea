#include "UnitDeclension.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QStringView>

#include <hunspell.hxx>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

// The rules look at the last few characters of a name part in lower case and make its form;
// where the ending alone cannot tell a class of words from another (a noun from an adjective,
// a vowel that changes or drops from one that stays, a soft stem from a hard one) they also
// make the forms of the other classes, and the spelling dictionary picks the one it knows.
// Whatever the rules do not cover stays as written.

namespace
{

const QString kConsonants = QStringLiteral(u"чнйдтзсцлрбпвмфгґкхжшь");
const QString kVowels = QStringLiteral(u"аеєиіїоуюяАЕЄИІЇОУЮЯ");
// Stored names carry the apostrophe in any of these forms (the backtick is the stored form).
const QString kApostrophes = QStringLiteral(u"'\u02BC\u2019`");
const QString kHushing = QStringLiteral(u"жчшщ");

// The spelling dictionary, loaded once and shared by every decline under one lock (Hunspell
// keeps no promise about checks from several threads at once).
struct DictionaryState {
    std::mutex lock;
    QString folder; // empty: the system folders
    bool tried = false;
    std::unique_ptr<Hunspell> hunspell;
    // The forms chosen for a name part, by its kind and nominative: the three cases of a name,
    // and the same people in the next documents, are weighed once.
    QHash<QString, QStringList> chosen;
};

DictionaryState& Dictionary()
{
    static DictionaryState state;
    return state;
}

const char* const kSystemDictionaryFolders[] = {"/usr/share/hunspell", "/usr/share/myspell/dicts",
                                                "/usr/share/myspell"};
const QString kAffix = QStringLiteral("/uk_UA.aff");
const QString kWords = QStringLiteral("/uk_UA.dic");

QString FolderOf(const DictionaryState& d)
{
    if (!d.folder.isEmpty())
        return d.folder;
    for (const char* folder : kSystemDictionaryFolders)
        if (QFileInfo::exists(QLatin1String(folder) + kAffix))
            return QLatin1String(folder);
    return QLatin1String(kSystemDictionaryFolders[0]);
}

bool Readable(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.size() > 0;
}

// Called with the lock held.
void LoadOnce(DictionaryState& d)
{
    if (d.tried)
        return;
    d.tried = true;
    const QString folder = FolderOf(d);
    if (!Readable(folder + kAffix) || !Readable(folder + kWords)) {
        std::fprintf(
            stderr,
            "tabel: %s: no readable uk_UA.aff and uk_UA.dic; names are declined by the ending rules alone\n",
            qUtf8Printable(folder));
        return;
    }
    d.hunspell = std::make_unique<Hunspell>(QFile::encodeName(folder + kAffix).constData(),
                                            QFile::encodeName(folder + kWords).constData());
}

// The word as the dictionary spells a name: a capital first (a surname written in small
// letters is still a surname) and the plain apostrophe for every stored form of it.
std::string DictionaryForm(const QString& word)
{
    QString w = word;
    for (QChar& c : w)
        if (kApostrophes.contains(c))
            c = u'\'';
    if (!w.isEmpty())
        w[0] = w[0].toUpper();
    return w.toStdString();
}

// Before these letters the "і" of a man's given name is an "о" that opened up in the closed
// syllable (Федір, Яків, Прокіп, Тиміш, Антін); before any other it is a kept "і" (Гліб, Леонід).
const QString kAlternatingBefore = QStringLiteral(u"рвпшн");

// Given names the ending rules would get wrong: the soft ones take "я"/"ю" (Ігоря, Лазарю),
// the others keep their "і" (Веніаміна, Даміру).
struct ExceptionName {
    const char16_t* name;
    bool soft;
};
const ExceptionName kExceptionNames[] = {
    {u"Ігор", true},
    {u"Лазар", true},
    {u"Веніамін", false},
    {u"Дамір", false},
};

// The nouns a firm's legal form is named by, with their genitive and gender: the adjectives
// before the noun take the genitive of that gender ("ПРИВАТНЕ ПІДПРИЄМСТВО", "ФЕРМЕРСЬКЕ
// ГОСПОДАРСТВО", "ГРОМАДСЬКА ОРГАНІЗАЦІЯ", "СІЛЬСЬКОГОСПОДАРСЬКИЙ ВИРОБНИЧИЙ КООПЕРАТИВ").
enum class Gender { Masculine, Feminine, Neuter };
struct LegalForm {
    const char16_t* word;
    const char16_t* genitive;
    Gender gender;
};
const LegalForm kLegalForms[] = {
    {u"підприємство", u"підприємства", Gender::Neuter},
    {u"товариство", u"товариства", Gender::Neuter},
    {u"господарство", u"господарства", Gender::Neuter},
    {u"об`єднання", u"об`єднання", Gender::Neuter},
    {u"об'єднання", u"об'єднання", Gender::Neuter},
    {u"об\u2019єднання", u"об\u2019єднання", Gender::Neuter},
    {u"кооператив", u"кооперативу", Gender::Masculine},
    {u"концерн", u"концерну", Gender::Masculine},
    {u"заклад", u"закладу", Gender::Masculine},
    {u"центр", u"центру", Gender::Masculine},
    {u"фірма", u"фірми", Gender::Feminine},
    {u"організація", u"організації", Gender::Feminine},
    {u"установа", u"установи", Gender::Feminine},
    {u"спілка", u"спілки", Gender::Feminine},
    {u"корпорація", u"корпорації", Gender::Feminine},
    {u"компанія", u"компанії", Gender::Feminine},
    {u"асоціація", u"асоціації", Gender::Feminine},
};

const LegalForm* LegalFormOf(const QString& word)
{
    const QString lower = word.toLower();
    for (const LegalForm& form : kLegalForms)
        if (lower == QStringView(form.word))
            return &form;
    return nullptr;
}

bool IsLetterWord(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (QChar c : word)
        if (!c.isLetter() && c != u'-')
            return false;
    return true;
}

// The genitive of an adjective of the gender (in lower case), or the empty text when the
// word has no adjective ending of that gender.
QString AdjectiveGenitive(const QString& lower, Gender gender)
{
    struct Ending {
        Gender gender;
        QStringView nominative;
        QStringView genitive;
    };
    static const Ending endings[] = {
        {Gender::Masculine, u"ий", u"ого"}, {Gender::Masculine, u"ій", u"ього"},
        {Gender::Neuter, u"е", u"ого"},     {Gender::Neuter, u"є", u"ього"},
        {Gender::Feminine, u"а", u"ої"},    {Gender::Feminine, u"я", u"ьої"},
    };
    for (const Ending& e : endings)
        if (e.gender == gender && lower.endsWith(e.nominative))
            return lower.left(lower.size() - e.nominative.size()) + e.genitive.toString();
    return QString();
}

// The declined word written as the original was: all capitals, a capital first or all small.
QString InCaseOf(const QString& original, const QString& lower)
{
    if (original == original.toUpper() && original != original.toLower())
        return lower.toUpper();
    if (!original.isEmpty() && original.front().isUpper())
        return lower.left(1).toUpper() + lower.mid(1);
    return lower;
}

enum class NameCase { Genitive, Dative, Accusative };

// Replaces the ending `from` by `to` when the text has it.
bool ReplaceEnd(QString& s, QStringView from, QStringView to)
{
    if (!s.endsWith(from))
        return false;
    s.chop(from.size());
    s += to;
    return true;
}

bool EndsWithConsonant(const QString& s)
{
    return !s.isEmpty() && IsConsonantLetter(s.back());
}

// A man's surname in "щ" declines like one in any other consonant (Плющ, Плюща), though "щ"
// is no consonant letter of the rules.
bool EndsDeclinably(const QString& s)
{
    return EndsWithConsonant(s) || s.endsWith(u'щ');
}

bool HasVowel(QStringView s)
{
    for (QChar c : s)
        if (kVowels.contains(c))
            return true;
    return false;
}

// A final "а" in the genitive: "и", but "і" after a hushing consonant (Кваша, Кваші).
void GenitiveOfA(QString& s)
{
    s.chop(1);
    s += (!s.isEmpty() && kHushing.contains(s.back())) ? u'і' : u'и';
}

// A final "а" in the dative: "і", before which г, к, х become з, ц, с (Ольга, Ользі).
void DativeOfA(QString& s)
{
    s.chop(1);
    if (!s.isEmpty()) {
        QChar& last = s[s.size() - 1];
        if (last == u'г')
            last = u'з';
        else if (last == u'к')
            last = u'ц';
        else if (last == u'х')
            last = u'с';
    }
    s += u'і';
}

// A final "я" becomes "і", written "ї" after a vowel, "й" or an apostrophe (Марії, Майї, Соф'ї).
void IOfYa(QString& s)
{
    s.chop(1);
    const bool iotated =
        !s.isEmpty() && (kVowels.contains(s.back()) || s.back() == u'й' || kApostrophes.contains(s.back()));
    s += iotated ? u'ї' : u'і';
}

// A fleeting vowel of the last syllable drops (Садок, Садка; Павел, Павла) unless it is the
// word's only vowel (Бок, Бока; Фрол, Фрола).
void DropFleeting(QString& s, QStringView from, QStringView to)
{
    if (s.endsWith(from) && HasVowel(QStringView(s).left(s.size() - from.size())))
        ReplaceEnd(s, from, to);
}

// The fleeting "е" of "-ець" drops (Кравець, Кравця) unless it is the word's only vowel
// (Швець, Швеця); an "л" before it stays soft (Стрілець, Стрільця), and after a vowel the
// "є" leaves its "й" (Заєць, Зайця).
void DropFleetingE(QString& s, QChar caseLetter)
{
    const QString soft = QStringLiteral(u"ец") + caseLetter;
    const QString iotated = QStringLiteral(u"єц") + caseLetter;
    if (s.endsWith(iotated)) {
        s.chop(3);
        s += u'й';
    } else if (s.endsWith(soft) && HasVowel(QStringView(s).left(s.size() - 3))) {
        s.chop(3);
        if (!s.isEmpty() && s.back() == u'л')
            s += u'ь';
    } else {
        return;
    }
    s += u'ц';
    s += caseLetter;
}

// A possessive surname in "-ів" has its "о" back in the open syllable (Остапів, Остапова;
// Петрів, Петрову).
void OpenPossessiveVowel(QString& s)
{
    if (s.size() >= 4 && s.endsWith(u"ів") && IsConsonantLetter(s[s.size() - 3]))
        s[s.size() - 2] = u'о';
}

// The vowel a consonant stem takes in a case ("у" in the dative, "а" in the others) and the
// soft letter it becomes after "ь" or "й".
struct CaseVowel {
    QChar hard;
    QChar soft;
};

CaseVowel CaseVowelOf(NameCase c)
{
    return c == NameCase::Dative ? CaseVowel{u'у', u'ю'} : CaseVowel{u'а', u'я'};
}

// The ending `stem` followed by the case letter.
QString Then(QStringView stem, QChar letter)
{
    return stem.toString() + letter;
}

// After "ь" or "й" the case vowel is soft (Коваль, Коваля; Гай, Гаю).
void SoftenCaseVowel(QString& s, CaseVowel v)
{
    if (!ReplaceEnd(s, Then(u"ь", v.hard), QString(v.soft)))
        ReplaceEnd(s, Then(u"й", v.hard), QString(v.soft));
}

// A final "а" of a noun in the case (Ольга, Ольги, Ользі, Ольгу).
void CaseOfA(QString& s, NameCase c)
{
    if (c == NameCase::Accusative)
        ReplaceEnd(s, u"а", u"у");
    else if (c == NameCase::Dative)
        DativeOfA(s);
    else
        GenitiveOfA(s);
}

// A final "я" of a noun in the case (Марія, Марії, Марії, Марію).
void CaseOfYa(QString& s, NameCase c)
{
    if (c == NameCase::Accusative)
        ReplaceEnd(s, u"я", u"ю");
    else
        IOfYa(s);
}

void MaleFamilyRule(QString& s, NameCase c)
{
    if (s.endsWith(u"их") || s.endsWith(u"аго") || s.endsWith(u"ово"))
        return;
    // Only the adjective forms in "-ій" are soft-stem "-ній" (Синій, Синьому); any other
    // "-ій" is a noun and falls to the consonant rule (Бабій, Бабію).
    const bool dative = c == NameCase::Dative;
    if (ReplaceEnd(s, u"ий", dative ? u"ому" : u"ого") || ReplaceEnd(s, u"ній", dative ? u"ньому" : u"нього"))
        return;
    const CaseVowel v = CaseVowelOf(c);
    if (s.endsWith(u'о')) {
        if (!ReplaceEnd(s, u"ьо", QString(v.soft)))
            ReplaceEnd(s, u"о", QString(v.hard));
        return;
    }
    if (s.endsWith(u'а')) {
        CaseOfA(s, c);
        return;
    }
    if (s.endsWith(u'я')) {
        CaseOfYa(s, c);
        return;
    }
    if (!EndsDeclinably(s))
        return;
    OpenPossessiveVowel(s);
    s += v.hard;
    SoftenCaseVowel(s, v);
    DropFleeting(s, Then(u"ок", v.hard), Then(u"к", v.hard));
    DropFleetingE(s, v.soft);
    ReplaceEnd(s, Then(u"ен", v.soft), Then(u"н", v.soft));
}

const ExceptionName* FindExceptionName(const QString& s)
{
    for (const ExceptionName& e : kExceptionNames)
        if (QStringView(s).compare(QStringView(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void AlternateI(QString& s)
{
    if (s.size() < 3)
        return;
    const int i = s.size() - 3;
    if (s[i] == u'і' && kAlternatingBefore.contains(s[i + 1]))
        s[i] = u'о';
}

void MaleNameRule(QString& s, NameCase c)
{
    const CaseVowel v = CaseVowelOf(c);
    if (const ExceptionName* e = FindExceptionName(s)) {
        s += e->soft ? v.soft : v.hard;
        return;
    }
    if (!s.isEmpty() && (s.back() == u'о' || IsConsonantLetter(s.back()))) {
        s += v.hard;
        // The dative keeps the stem of the genitive (Павел, Павла, Павлу).
        DropFleeting(s, Then(u"ер", v.hard), Then(u"р", v.hard));
        DropFleeting(s, Then(u"ел", v.hard), Then(u"л", v.hard));
        DropFleeting(s, Then(u"ол", v.hard), Then(u"л", v.hard));
        ReplaceEnd(s, Then(u"о", v.hard), QString(v.hard));
        SoftenCaseVowel(s, v);
        AlternateI(s);
        return;
    }
    if (s.endsWith(u'а'))
        CaseOfA(s, c);
    else if (s.endsWith(u'я'))
        CaseOfYa(s, c);
}

// Only a patronymic proper (Петрович, Ілліч) takes an ending; an empty one, an initial or a
// word such as "огли" stays as written.
void MalePatronymicRule(QString& s, NameCase c)
{
    if (EndsWithConsonant(s))
        s += CaseVowelOf(c).hard;
}

// A woman's surname in "-а" is an adjective (Ковальська, Петрова, Біла, Чорна) unless its
// stem ends in a consonant that no adjective ending of a surname has before "а": those are
// nouns (Кучма, Сорока, Кваша, Муха) and decline like a given name.
bool FemaleSurnameIsNoun(const QString& s)
{
    if (s.size() < 3 || !s.endsWith(u'а'))
        return false;
    const QChar before = s[s.size() - 2];
    if (before == u'к')
        return !(s.endsWith(u"ська") || s.endsWith(u"цька") || s.endsWith(u"зька"));
    if (before == u'в')
        return !(s.endsWith(u"ова") || s.endsWith(u"ева") || s.endsWith(u"єва") || s.endsWith(u"ива") ||
                 s.endsWith(u"іва") || s.endsWith(u"їва"));
    return QStringView(u"мбпфгхжчшщ").contains(before);
}

void FemaleFamilyRule(QString& s, NameCase c)
{
    if (FemaleSurnameIsNoun(s)) {
        CaseOfA(s, c);
        return;
    }
    if (s.endsWith(u'а')) {
        if (c == NameCase::Accusative)
            ReplaceEnd(s, u"а", u"у");
        else if (c == NameCase::Dative)
            ReplaceEnd(s, u"а", u"ій");
        else
            ReplaceEnd(s, u"а", u"ої");
    } else if (s.endsWith(u'я')) {
        // "-ня" is the soft adjective (Синя, Синій, Синьої); any other "-я" a noun (Зозуля, Зозулі).
        const bool adjective = s.endsWith(u"ня");
        if (c == NameCase::Accusative)
            ReplaceEnd(s, u"я", u"ю");
        else if (adjective)
            ReplaceEnd(s, u"я", c == NameCase::Dative ? QStringView(u"ій") : QStringView(u"ьої"));
        else
            IOfYa(s);
    }
}

void FemaleNameRule(QString& s, NameCase c)
{
    if (s.endsWith(u'а')) {
        CaseOfA(s, c);
    } else if (s.endsWith(u'я')) {
        CaseOfYa(s, c);
    } else if (c != NameCase::Accusative) {
        // Names ending in a consonant decline like "любов" and "тінь" (Любові, Нінелі).
        if (s.endsWith(u"ов"))
            s += u'і';
        else
            ReplaceEnd(s, u"ь", u"і");
    }
}

void FemalePatronymicRule(QString& s, NameCase c)
{
    if (s.endsWith(u'а'))
        CaseOfA(s, c);
}

// The classes a word's ending leaves open: each with its genitive, dative and accusative and
// the words the dictionary would have them as forms of.
struct WordClass {
    QString forms[3];  // indexed by NameCase
    QStringList bases; // the nominative, and for an adjective its masculine
    QString variant;   // the nominative as this class spells its stem (Білоконь), if it differs
    bool noun = false; // the class of a woman's surname that is a noun (Калина, Ворона)
};
using Classes = std::vector<WordClass>;

QString& FormOf(WordClass& w, NameCase c)
{
    return w.forms[static_cast<int>(c)];
}

// The consonant-stem form with nothing taken out or changed: the case ending after the whole
// nominative, soft after "ь" and "й".
QString PlainConsonantForm(const QString& nominative, NameCase c)
{
    QString s = nominative;
    const bool dative = c == NameCase::Dative;
    if (s.endsWith(u'ь') || s.endsWith(u'й')) {
        s.chop(1);
        s += dative ? u'ю' : u'я';
    } else {
        s += dative ? u'у' : u'а';
    }
    return s;
}

// The index of the vowel of a last syllable that ends in consonants, or -1.
int LastSyllableVowel(const QString& s)
{
    for (int i = s.size() - 1; i >= 0; --i) {
        const QChar ch = s[i];
        if (kVowels.contains(ch))
            return i;
        if (!IsConsonantLetter(ch) && ch != u'щ')
            return -1;
    }
    return -1;
}

QChar ApostropheOf(const QString& s)
{
    for (QChar c : s)
        if (kApostrophes.contains(c))
            return c;
    return QChar(0x2019);
}

// A word in a consonant: its "і" may be an "о" or "е" of the other cases (Білокінь, Білоконя;
// Камінь, Каменя), its last "е" or "о" may be fleeting (Орел, Орла) or kept where the rules drop
// it, a final "р" may be soft (Шинкар, Шинкаря), and "-ей" after a labial may give "’я"
// (Соловей, Солов’я). A vowel before "й" is always kept (Палій, Палія).
Classes ConsonantStemClasses(const QString& n)
{
    QStringList variants;
    const int v = LastSyllableVowel(n);
    if (v > 0 && QStringView(n).mid(v + 1) != u"й") {
        if (n[v] == u'і') {
            QString o = n;
            o[v] = u'о';
            QString e = n;
            e[v] = u'е';
            variants << o << e;
        } else if ((n[v] == u'е' || n[v] == u'о') && HasVowel(QStringView(n).left(v))) {
            variants << n.left(v) + n.mid(v + 1);
        }
    }
    variants << n;
    if (n.endsWith(u'р'))
        variants << n + u'ь';
    if (n.size() > 3 && n.endsWith(u"ей") && QStringView(u"бпвмф").contains(n[n.size() - 3]))
        variants << n.left(n.size() - 2) + ApostropheOf(n) + u'й';
    Classes classes;
    for (const QString& variant : variants) {
        WordClass w;
        for (NameCase c : {NameCase::Genitive, NameCase::Dative, NameCase::Accusative})
            FormOf(w, c) = PlainConsonantForm(variant, c);
        w.bases << n;
        if (variant != n)
            w.variant = variant;
        classes.push_back(w);
    }
    return classes;
}

Classes MaleFamilyClasses(const QString& n)
{
    if (n.endsWith(u"их") || n.endsWith(u"аго") || n.endsWith(u"ово") || n.endsWith(u"ий"))
        return {};
    // "-ній" may be the adjective (Крайній, Крайнього) or a noun; any other "-ій" is a noun.
    if (n.endsWith(u"ній")) {
        WordClass adjective, noun;
        const QString stem = n.left(n.size() - 2);
        FormOf(adjective, NameCase::Genitive) = stem + QStringLiteral(u"ього");
        FormOf(adjective, NameCase::Dative) = stem + QStringLiteral(u"ьому");
        FormOf(adjective, NameCase::Accusative) = stem + QStringLiteral(u"ього");
        for (NameCase c : {NameCase::Genitive, NameCase::Dative, NameCase::Accusative})
            FormOf(noun, c) = PlainConsonantForm(n, c);
        adjective.bases << n;
        noun.bases << n;
        return {adjective, noun};
    }
    if (n.endsWith(u"ій") || !EndsDeclinably(n))
        return {};
    return ConsonantStemClasses(n);
}

Classes MaleNameClasses(const QString& n)
{
    if (FindExceptionName(n) || !EndsWithConsonant(n) || n.endsWith(u'й'))
        return {};
    return ConsonantStemClasses(n);
}

// Women's surnames with these suffixes are adjectives whatever else their letters spell
// (Орлова, Орлової, though "Орлові" is a form of "орел").
bool HasAdjectiveSuffix(const QString& s)
{
    // The suffix follows a stem of its own: "Сова" is a noun.
    for (const char16_t* suffix : {u"ова", u"ева", u"єва", u"іна", u"їна", u"ська", u"цька", u"зька"}) {
        const QStringView ending(suffix);
        if (s.endsWith(ending) && HasVowel(QStringView(s).left(s.size() - ending.size())))
            return true;
    }
    return false;
}

// A woman's surname in "-а" or "-ня" is a noun (Калина, Калини) or an adjective (Біла, Білої).
Classes FemaleFamilyClasses(const QString& n)
{
    if (n.size() < 3)
        return {};
    const QString stem = n.left(n.size() - 1);
    // The adjective's forms count as the surname's own only where the dictionary lists the
    // man's surname they come from (Рудий: Рудої); its "-ої" of a noun-surname (Ворона,
    // Вороної) is no evidence of the adjective.
    WordClass noun, adjective;
    noun.bases << n;
    noun.noun = true;
    FormOf(noun, NameCase::Accusative) = FormOf(adjective, NameCase::Accusative) =
        stem + (n.endsWith(u'а') ? u'у' : u'ю');
    if (n.endsWith(u'а') && !HasAdjectiveSuffix(n)) {
        QString genitive = n, dative = n;
        GenitiveOfA(genitive);
        DativeOfA(dative);
        FormOf(noun, NameCase::Genitive) = genitive;
        FormOf(noun, NameCase::Dative) = dative;
        FormOf(adjective, NameCase::Genitive) = stem + QStringLiteral(u"ої");
        FormOf(adjective, NameCase::Dative) = stem + QStringLiteral(u"ій");
        adjective.bases << stem + QStringLiteral(u"ий");
        return {noun, adjective};
    }
    if (n.endsWith(u"ня")) {
        QString i = n;
        IOfYa(i);
        FormOf(noun, NameCase::Genitive) = FormOf(noun, NameCase::Dative) = i;
        FormOf(adjective, NameCase::Genitive) = stem + QStringLiteral(u"ьої");
        FormOf(adjective, NameCase::Dative) = stem + QStringLiteral(u"ій");
        adjective.bases << stem + QStringLiteral(u"ій");
        return {adjective, noun};
    }
    return {};
}

// What the dictionary says of a class, judged on the forms that tell the classes apart (so
// that every case of a name takes the same class).
struct Evidence {
    bool proper = false;  // they are forms of the name as the dictionary lists it (Вівчар, Тихін)
    bool common = false;  // of the common word itself (калина, вівчар, рудий)
    bool variant = false; // of the stem the class spells (Пономарь)
    bool word = false;    // one of them is some word's form at all
};

bool IsProperLemma(const QString& lemma, const QString& base)
{
    return !lemma.isEmpty() && lemma.front().isUpper() && lemma.compare(base, Qt::CaseInsensitive) == 0;
}

Evidence EvidenceOf(Hunspell& h, const WordClass& w)
{
    Evidence e;
    // The dative first: for a noun in a consonant it is also the genitive of the thing the name
    // comes from (кисіль, киселю), which the dictionary knows better than the person's genitive.
    for (NameCase evidence : {NameCase::Dative, NameCase::Genitive}) {
        const QString& form = w.forms[static_cast<int>(evidence)];
        // A form that is the base itself tells nothing of the class (a woman's dative "Вишній"
        // is the man's nominative).
        bool itself = false;
        for (const QString& base : w.bases)
            itself = itself || form.compare(base, Qt::CaseInsensitive) == 0;
        if (itself)
            continue;
        const std::vector<std::string> stems = h.stem(DictionaryForm(form));
        if (!stems.empty())
            e.word = true;
        for (const std::string& stem : stems) {
            const QString lemma = QString::fromStdString(stem);
            for (const QString& base : w.bases) {
                if (lemma == base.toLower())
                    e.common = true;
                else if (IsProperLemma(lemma, base))
                    e.proper = true;
            }
            if (!w.variant.isEmpty() && lemma.compare(w.variant, Qt::CaseInsensitive) == 0)
                e.variant = true;
        }
    }
    return e;
}

// Whether the word, in small letters, is the nominative of a common word of the dictionary.
bool IsCommonNominative(Hunspell& h, const QString& word)
{
    const QString lower = word.toLower();
    for (const std::string& stem :
         h.stem(DictionaryForm(lower).empty() ? std::string() : lower.toStdString()))
        if (QString::fromStdString(stem) == lower)
            return true;
    return false;
}

// The frame of every choice: nothing to choose when the classes agree on the case or there is
// no dictionary; a name met before keeps the class it got (every case of it alike); else
// `pick` chooses among the classes with the dictionary.
template <typename Pick>
QString ChooseWith(const QString& key, const QString& ruleForm, const Classes& others, NameCase c, Pick pick)
{
    bool differs = false;
    for (const WordClass& w : others)
        differs = differs || w.forms[static_cast<int>(c)] != ruleForm;
    if (!differs)
        return ruleForm;
    DictionaryState& d = Dictionary();
    std::lock_guard<std::mutex> guard(d.lock);
    LoadOnce(d);
    if (!d.hunspell)
        return ruleForm;
    const auto known = d.chosen.constFind(key);
    if (known != d.chosen.constEnd())
        return known->value(static_cast<int>(c), ruleForm);
    const WordClass* chosen = pick(*d.hunspell);
    if (d.chosen.size() >= 4096)
        d.chosen.clear();
    const QStringList forms(std::begin(chosen->forms), std::end(chosen->forms));
    d.chosen.insert(key, forms);
    return forms.value(static_cast<int>(c), ruleForm);
}

// A surname: its own forms, as the dictionary lists that surname, come first: the rules' class
// when it has them (Гончар, Гончара, though the word "гончар" has "гончаря"), else another
// class that has them (Ворона, a woman: Ворони). Where the dictionary knows no such surname,
// the rules' form stands when it is a word; when it is none, the class whose forms are the
// common word's own is taken (Дзвін, Дзвона), else the one of the stem it spells.
const WordClass* PickSurnameClass(Hunspell& h, const WordClass& ruleClass, const Classes& others)
{
    const Evidence rule = EvidenceOf(h, ruleClass);
    if (rule.proper)
        return &ruleClass;
    std::vector<std::pair<const WordClass*, Evidence>> rivals;
    for (const WordClass& w : others) {
        if (w.forms[0] == ruleClass.forms[0] && w.forms[1] == ruleClass.forms[1])
            continue;
        rivals.emplace_back(&w, EvidenceOf(h, w));
    }
    const auto first = [&rivals](bool Evidence::*what) -> const WordClass* {
        for (const auto& [w, e] : rivals)
            if (e.*what)
                return w;
        return nullptr;
    };
    // A woman's surname that is itself a noun of the dictionary declines as the noun
    // (Ворона, Ворони; Вишня, Вишні) unless the man's adjective surname is listed.
    const WordClass* noun = nullptr;
    for (const auto& [w, e] : rivals)
        if (w->noun)
            noun = w;
    if (const WordClass* own = first(&Evidence::proper))
        return own;
    if (noun && IsCommonNominative(h, noun->bases.value(0)))
        return noun;
    if (!rule.word) {
        if (const WordClass* common = first(&Evidence::common))
            return common;
        if (const WordClass* variant = first(&Evidence::variant))
            return variant;
    }
    return &ruleClass;
}

// How firmly the dictionary holds a class, judged on the forms that tell the classes apart (so
// that every case of a name takes the same class): 4 they are forms of the common word itself
// (калина, вівчар, рудий), 3 of the name as the dictionary lists it (Білокінь, Тихін), 2 of the
// stem the class spells (Пономарь), 1 one of them is some other word's form (Козій, Вороної),
// 0 none is a word.
int Firmness(Hunspell& h, const WordClass& w)
{
    int best = 0;
    // The dative first: for a noun in a consonant it is also the genitive of the thing the name
    // comes from (кисіль, киселю), which the dictionary knows better than the person's genitive.
    for (NameCase evidence : {NameCase::Dative, NameCase::Genitive}) {
        const std::vector<std::string> stems = h.stem(DictionaryForm(w.forms[static_cast<int>(evidence)]));
        if (!stems.empty())
            best = std::max(best, 1);
        for (const std::string& stem : stems) {
            const QString lemma = QString::fromStdString(stem);
            for (const QString& base : w.bases) {
                if (lemma == base.toLower())
                    return 4;
                if (lemma.compare(base, Qt::CaseInsensitive) == 0)
                    best = std::max(best, 3);
            }
            if (!w.variant.isEmpty() && lemma.compare(w.variant, Qt::CaseInsensitive) == 0)
                best = std::max(best, 2);
        }
    }
    return best;
}

// A given name: the rules' form stands when the dictionary knows one of its class's forms, unless only
// another class is the common word's own (Вівчар: "Вівчара" is listed, but the word "вівчар" has "вівчаря").
// Else the first of the others the dictionary holds as forms of this name or its stem, most firmly, is taken;
// a form that is only some other word's stays out of the choice.
const WordClass* PickGivenNameClass(Hunspell& h, const WordClass& ruleClass, const Classes& others)
{
    const int ruleFirmness = Firmness(h, ruleClass);
    if (ruleFirmness >= 4)
        return &ruleClass;
    int bestFirmness = 0;
    const WordClass* best = nullptr;
    for (const WordClass& w : others) {
        if (w.forms[0] == ruleClass.forms[0] && w.forms[1] == ruleClass.forms[1])
            continue;
        const int f = Firmness(h, w);
        if (f >= 2 && f > bestFirmness) {
            bestFirmness = f;
            best = &w;
        }
    }
    const bool ruleStands = ruleFirmness >= 1 && bestFirmness < 4;
    return !ruleStands && best && bestFirmness > ruleFirmness ? best : &ruleClass;
}

using Rule = void (*)(QString&, NameCase);
using ClassesOf = Classes (*)(const QString& nominative);
struct PartRules {
    Rule rule;
    ClassesOf classes;
    QChar tag;    // tells the kinds of part apart among the forms chosen
    bool surname; // the dictionary's listing of the surname itself comes first
};
const PartRules kMaleFamily{MaleFamilyRule, MaleFamilyClasses, u'1', true};
const PartRules kMaleName{MaleNameRule, MaleNameClasses, u'2', false};
const PartRules kMalePatronymic{MalePatronymicRule, nullptr, u'3', false};
const PartRules kFemaleFamily{FemaleFamilyRule, FemaleFamilyClasses, u'4', true};
const PartRules kFemaleName{FemaleNameRule, nullptr, u'5', false};
const PartRules kFemalePatronymic{FemalePatronymicRule, nullptr, u'6', false};

} // namespace

bool IsWhollyCapitals(const QString& s)
{
    int letters = 0;
    for (QChar c : s) {
        if (!c.isLetter())
            continue;
        if (!c.isUpper())
            return false;
        ++letters;
    }
    return letters >= 2;
}

namespace
{

void DeclinePiece(QString& piece, const PartRules& part, NameCase c)
{
    // A single letter is an initial or a short word, never a name to decline.
    if (piece.size() < 2)
        return;
    // A part in capitals is declined as it would be written normally, and its ending is
    // written in capitals too.
    const bool capitals = IsWhollyCapitals(piece);
    QString work = capitals ? piece.left(1) + piece.mid(1).toLower() : piece;
    const QString nominative = work;
    part.rule(work, c);
    if (part.classes) {
        const Classes classes = part.classes(nominative);
        if (!classes.empty()) {
            // The rules' class is the one that has their forms in the cases that tell it apart.
            WordClass ruleClass;
            for (NameCase other : {NameCase::Genitive, NameCase::Dative, NameCase::Accusative}) {
                FormOf(ruleClass, other) = nominative;
                part.rule(FormOf(ruleClass, other), other);
            }
            ruleClass.bases << nominative;
            for (const WordClass& w : classes)
                if (w.forms[0] == ruleClass.forms[0] && w.forms[1] == ruleClass.forms[1]) {
                    ruleClass.bases = w.bases;
                    ruleClass.variant = w.variant;
                    break;
                }
            work = ChooseWith(part.tag + nominative, work, classes, c, [&](Hunspell& h) {
                return part.surname ? PickSurnameClass(h, ruleClass, classes)
                                    : PickGivenNameClass(h, ruleClass, classes);
            });
        }
    }
    piece = capitals ? work.toUpper() : work;
}

// Each hyphen-joined piece declines by itself (Квітка-Основ'яненко, Квітки-Основ'яненка).
void DeclinePart(QString& text, const PartRules& part, NameCase c)
{
    if (!text.contains(u'-')) {
        DeclinePiece(text, part, c);
        return;
    }
    QStringList pieces = text.split(u'-');
    for (QString& piece : pieces)
        DeclinePiece(piece, part, c);
    text = pieces.join(u'-');
}

bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

void TrimPart(QString& s)
{
    int begin = 0;
    int end = s.size();
    while (begin < end && IsTrimmed(s[begin]))
        ++begin;
    while (end > begin && IsTrimmed(s[end - 1]))
        --end;
    s = s.mid(begin, end - begin);
}

} // namespace

bool IsConsonantLetter(QChar c)
{
    return kConsonants.contains(c);
}

bool LoadDeclensionDictionary()
{
    DictionaryState& d = Dictionary();
    std::lock_guard<std::mutex> guard(d.lock);
    LoadOnce(d);
    return d.hunspell != nullptr;
}

void SetDeclensionDictionaryFolder(const QString& folder)
{
    DictionaryState& d = Dictionary();
    std::lock_guard<std::mutex> guard(d.lock);
    d.folder = folder;
    d.hunspell.reset();
    d.chosen.clear();
    d.tried = false;
}

QString DeclensionDictionaryFolder()
{
    DictionaryState& d = Dictionary();
    std::lock_guard<std::mutex> guard(d.lock);
    return FolderOf(d);
}

void MaleFamilyAccusative(QString& text)
{
    DeclinePart(text, kMaleFamily, NameCase::Accusative);
}
void MaleFamilyDative(QString& text)
{
    DeclinePart(text, kMaleFamily, NameCase::Dative);
}
void MaleFamilyGenitive(QString& text)
{
    DeclinePart(text, kMaleFamily, NameCase::Genitive);
}
void MaleNameAccusative(QString& text)
{
    DeclinePart(text, kMaleName, NameCase::Accusative);
}
void MaleNameDative(QString& text)
{
    DeclinePart(text, kMaleName, NameCase::Dative);
}
void MaleNameGenitive(QString& text)
{
    DeclinePart(text, kMaleName, NameCase::Genitive);
}
void MalePatronymicAccusative(QString& text)
{
    DeclinePart(text, kMalePatronymic, NameCase::Accusative);
}
void MalePatronymicDative(QString& text)
{
    DeclinePart(text, kMalePatronymic, NameCase::Dative);
}
void MalePatronymicGenitive(QString& text)
{
    DeclinePart(text, kMalePatronymic, NameCase::Genitive);
}
void FemaleFamilyAccusative(QString& text)
{
    DeclinePart(text, kFemaleFamily, NameCase::Accusative);
}
void FemaleFamilyDative(QString& text)
{
    DeclinePart(text, kFemaleFamily, NameCase::Dative);
}
void FemaleFamilyGenitive(QString& text)
{
    DeclinePart(text, kFemaleFamily, NameCase::Genitive);
}
void FemaleNameAccusative(QString& text)
{
    DeclinePart(text, kFemaleName, NameCase::Accusative);
}
void FemaleNameDative(QString& text)
{
    DeclinePart(text, kFemaleName, NameCase::Dative);
}
void FemaleNameGenitive(QString& text)
{
    DeclinePart(text, kFemaleName, NameCase::Genitive);
}
void FemalePatronymicAccusative(QString& text)
{
    DeclinePart(text, kFemalePatronymic, NameCase::Accusative);
}
void FemalePatronymicDative(QString& text)
{
    DeclinePart(text, kFemalePatronymic, NameCase::Dative);
}
void FemalePatronymicGenitive(QString& text)
{
    DeclinePart(text, kFemalePatronymic, NameCase::Genitive);
}

namespace
{
// A whole name in one case: each part by the routine of its own rules.
void DeclineWhole(QString& family, QString& name, QString& patronymic, void (*familyCase)(QString&),
                  void (*nameCase)(QString&), void (*patronymicCase)(QString&))
{
    familyCase(family);
    nameCase(name);
    patronymicCase(patronymic);
}
} // namespace

void MaleAccusative(QString& family, QString& name, QString& patronymic)
{
    DeclineWhole(family, name, patronymic, MaleFamilyAccusative, MaleNameAccusative,
                 MalePatronymicAccusative);
}
void MaleDative(QString& family, QString& name, QString& patronymic)
{
    DeclineWhole(family, name, patronymic, MaleFamilyDative, MaleNameDative, MalePatronymicDative);
}
void MaleGenitive(QString& family, QString& name, QString& patronymic)
{
    DeclineWhole(family, name, patronymic, MaleFamilyGenitive, MaleNameGenitive, MalePatronymicGenitive);
}
void FemaleAccusative(QString& family, QString& name, QString& patronymic)
{
    DeclineWhole(family, name, patronymic, FemaleFamilyAccusative, FemaleNameAccusative,
                 FemalePatronymicAccusative);
}
void FemaleDative(QString& family, QString& name, QString& patronymic)
{
    DeclineWhole(family, name, patronymic, FemaleFamilyDative, FemaleNameDative, FemalePatronymicDative);
}
void FemaleGenitive(QString& family, QString& name, QString& patronymic)
{
    DeclineWhole(family, name, patronymic, FemaleFamilyGenitive, FemaleNameGenitive,
                 FemalePatronymicGenitive);
}

QString PersonNameAccusative(const QString& family, const QString& name, const QString& patronymic, int sex)
{
    QString f = family, n = name, p = patronymic;
    DeclinePersonName(f, n, p, sex, 3);
    return f + QLatin1Char(' ') + n + QLatin1Char(' ') + p;
}

bool DeclinePersonName(QString& family, QString& name, QString& patronymic, int sex, TNameCase nameCase)
{
    TrimPart(family);
    TrimPart(name);
    TrimPart(patronymic);
    const bool man = sex == 1;
    switch (nameCase) {
    case 1:
        (man ? MaleGenitive : FemaleGenitive)(family, name, patronymic);
        break;
    case 2:
        (man ? MaleDative : FemaleDative)(family, name, patronymic);
        break;
    case 3:
        (man ? MaleAccusative : FemaleAccusative)(family, name, patronymic);
        break;
    default:
        break;
    }
    return true;
}

void DeclineFirmName(QString& firmName, int mode)
{
    // No word, nothing to rebuild: an empty firm name stays empty rather than become a blank.
    if (firmName.isEmpty())
        return;
    QStringList words = firmName.split(u' ');
    if (mode == 2) {
        // The legal form leads the name: adjectives, then the noun; what follows the noun
        // ("З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ", the name in quotes) stays as written.
        int noun = -1;
        for (int i = 0; i < words.size(); ++i) {
            if (words[i].isEmpty())
                continue;
            if (LegalFormOf(words[i])) {
                noun = i;
                break;
            }
            if (!IsLetterWord(words[i]))
                break;
        }
        if (noun >= 0) {
            const LegalForm* form = LegalFormOf(words[noun]);
            QStringList declined = words;
            bool adjectives = true;
            for (int i = 0; i < noun && adjectives; ++i) {
                if (words[i].isEmpty())
                    continue;
                const QString genitive = AdjectiveGenitive(words[i].toLower(), form->gender);
                if (genitive.isEmpty())
                    adjectives = false;
                else
                    declined[i] = InCaseOf(words[i], genitive);
            }
            if (adjectives) {
                declined[noun] = InCaseOf(words[noun], QString::fromUtf16(form->genitive));
                words = declined;
            }
        }
    }
    QString result;
    for (const QString& word : words) {
        result += word;
        result += u' ';
    }
    firmName = result;
}

QString FirmNameGenitive(const QString& firmName)
{
    QString firm = firmName.trimmed();
    DeclineFirmName(firm, 2);
    return firm.trimmed();
}

QString CalendarDaysNoun(int days)
{
    const int lastTwo = qAbs(days) % 100, last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("календарних днів");
    if (last == 1)
        return QStringLiteral("календарний день");
    if (last >= 2 && last <= 4)
        return QStringLiteral("календарні дні");
    return QStringLiteral("календарних днів");
}
