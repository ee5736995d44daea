#!/usr/bin/env python3
"""Remakes the personnel-document RTF templates in templates/ whose wording is kept here in
readable form: the hiring, dismissal and vacation orders (laid out as the typical forms П-1,
П-4 and П-3), the two applications, the vacation notice, the sick-leave protocols, the
representative's protocol, the commission order and the vacation schedule.

Usage: scripts/make_rtf_templates.py [name ...]   (names without ".rtf"; none: all)

Rules the fillers rely on: bookmark names exactly as the fillers set them, each one once and
around a visible placeholder; a table a filler writes or grows has plain rows and its data
row last; tables are separated by ordinary paragraphs.
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

BORDER = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"


def esc(text):
    out = []
    for c in text:
        o = ord(c)
        if c in "\\{}":
            out.append("\\" + c)
        elif o < 128:
            out.append(c)
        else:
            out.append("\\u%d?" % (o if o < 32768 else o - 65536))
    return "".join(out)


def bm(name, placeholder="__________"):
    return "{\\*\\bkmkstart %s}%s{\\*\\bkmkend %s}" % (name, esc(placeholder), name)


class T(str):
    """Text that is already RTF (bookmarks, formatting)."""


def rtf(*parts):
    return T("".join(p if isinstance(p, T) else esc(p) for p in parts))


def B(name, placeholder="__________"):
    return T(bm(name, placeholder))


def small(text):
    return T("{\\fs18 " + esc(text) + "}")


def bold(*parts):
    return T("{\\b " + rtf(*parts) + "}")


def head(landscape=False, size=24):
    if landscape:
        page = "\\paperw16838\\paperh11906\\landscape\\margl1134\\margr851\\margt851\\margb851"
    else:
        page = "\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134"
    return ("{\\rtf1\\ansi\\ansicpg1251\\deff0\n{\\fonttbl{\\f0\\froman\\fcharset204 Liberation Serif;}}\n"
            "%s\n\\pard\\plain\\f0\\fs%d\n" % (page, size))


def par(*parts, align="ql", sb=0, sa=0, li=0, fi=0, size=24, keep=False):
    return "\\pard\\plain\\%s\\li%d\\fi%d\\sb%d\\sa%d\\f0\\fs%d%s %s\\par\n" % (
        align, li, fi, sb, sa, size, "\\keepn" if keep else "", rtf(*parts))


def row(cells, borders=False, size=24, valign="c"):
    """cells: (right edge in twips, content, alignment[, merge]) with merge one of
    "hf" (first of a horizontal merge), "h" (merged into the one before), "vf", "v"."""
    d = "\\trowd\\trgaph70\\trleft0"
    body = ""
    for cell in cells:
        right, content, align = cell[0], cell[1], cell[2]
        merge = cell[3] if len(cell) > 3 else ""
        flags = {"hf": "\\clmgf", "h": "\\clmrg", "vf": "\\clvmgf", "v": "\\clvmrg", "": ""}[merge]
        d += flags + (BORDER if borders else "") + "\\clvertal%s\\cellx%d" % (valign, right)
        body += "\\pard\\plain\\intbl\\%s\\f0\\fs%d %s\\cell " % (align, size, rtf(content))
    return d + "\n" + body + "\\row\n"


def sign_table(position, name, width=9355, caption_position="(посада)"):
    """A signature line: position, the line to sign, the name; captions below."""
    a, b = 4300, 6600
    return (row([(a, position, "ql"), (b, "____________", "qc"), (width, name, "qr")], valign="b") +
            row([(a, small(caption_position), "ql"), (b, small("(підпис)"), "qc"),
                 (width, small("(ініціали, прізвище)"), "qr")]))


def firm_heading(name, code=None):
    out = par(bold(B(name, "________________________________")), align="ql")
    out += par(small("(найменування підприємства, установи, організації)"), align="ql", sa=60)
    if code is not None:
        out += par("Код за ЄДРПОУ ", code, align="ql", sa=120)
    return out


def labelled(rows_, width=9355, label=3600):
    return "".join(row([(label, l, "ql"), (width, v, "ql")], borders=True) for l, v in rows_)


ACK = par("З наказом (розпорядженням) ознайомлений(а): __________ «___» __________ 20___ р.",
          sb=240) + par(small("(підпис працівника)"), li=4900)


def nak_prin():
    r = head()
    r += firm_heading("FirmName", B("FirmOKPO", "__________"))
    r += par(bold("НАКАЗ (РОЗПОРЯДЖЕННЯ)"), align="qc", sb=240, size=28)
    r += par("№ ______-к", align="qc")
    r += par("від «", B("DayNak", "__"), "» ", B("MonNak"), " ", B("YearNak", "____"), " р.",
             align="qc", sa=120)
    r += par(bold("про прийняття працівника на роботу"), align="qc", sa=240)
    r += par(bold("ПРИЙНЯТИ НА РОБОТУ"), " з «", B("DayZvil", "__"), "» ", B("MonZvil"), " ",
             B("YearZvil", "____"), " р.", sa=120)
    r += labelled([
        ("Прізвище, ім’я, по батькові", B("PIB", "______________________________")),
        ("Табельний номер", B("TabNom", "______")),
        ("Структурний підрозділ", B("Dept", "______________________________")),
        ("Посада (професія)", B("Posada", "______________________________")),
    ])
    r += par("Умови прийняття на роботу: ______________________________________", sb=120)
    r += par("Умови роботи: __________________________________________________")
    r += par("Підстава: заява працівника від ", B("DateZayav", "«___» ____________ 20___ р."), sb=120, sa=360)
    r += row([(4300, B("ZatvPos", "________________________"), "ql"), (6600, "____________", "qc"),
              (9355, B("Zatv", "____________"), "qr")], valign="b")
    r += row([(4300, small("(посада керівника)"), "ql"), (6600, small("(підпис)"), "qc"),
              (9355, small("(ініціали, прізвище)"), "qr")])
    r += ACK
    return r + "}\n"


def nak_zviln():
    r = head()
    r += firm_heading("FirmName", B("FirmOKPO", "__________"))
    r += par(bold("НАКАЗ (РОЗПОРЯДЖЕННЯ)"), align="qc", sb=240, size=28)
    r += par("№ ______-к", align="qc")
    r += par("від ", B("DateNak"), " р.", align="qc", sa=120)
    r += par(bold("про припинення трудового договору (контракту)"), align="qc", sa=240)
    r += par(bold("ПРИПИНИТИ"), " «", B("DayZvil", "__"), "» ", B("MonZvil"), " ", B("YearZvil", "____"),
             " р. трудовий договір ", B("PIB", "______________________________"),
             " за власним бажанням працівника (стаття 38 Кодексу законів про працю України) "
             "і звільнити з роботи:", align="qj", fi=709, sa=120)
    r += labelled([
        ("Табельний номер", B("TabNom", "______")),
        ("Структурний підрозділ", B("Dept", "______________________________")),
        ("Посада (професія)", B("Posada", "______________________________")),
        ("Причина звільнення", "власне бажання, стаття 38 Кодексу законів про працю України"),
    ])
    r += par("Бухгалтерії провести остаточний розрахунок відповідно до чинного законодавства.",
             align="qj", fi=709, sb=120)
    r += par("Підстава: заява працівника від ", B("DateZayav", "«___» ____________ 20___ р."), sb=120, sa=360)
    r += row([(4300, B("ZatvPos", "________________________"), "ql"), (6600, "____________", "qc"),
              (9355, B("Zatv", "____________"), "qr")], valign="b")
    r += row([(4300, small("(посада керівника)"), "ql"), (6600, small("(підпис)"), "qc"),
              (9355, small("(ініціали, прізвище)"), "qr")])
    r += ACK
    return r + "}\n"


def nak_vac():
    r = head()
    r += par(bold(B("zak1", "________________________________")))
    r += par(small("(найменування підприємства, установи, організації)"))
    r += par("Код за ЄДРПОУ ", B("zak2", "__________"), sa=120)
    r += par(bold("НАКАЗ (РОЗПОРЯДЖЕННЯ)"), align="qc", sb=240, size=28)
    r += par("№ ______-в", align="qc")
    r += par("від ", B("zak3", "__________"), " р.", align="qc", sa=120)
    r += par(bold("про надання відпустки"), align="qc", sa=240)
    r += par(bold("НАДАТИ ВІДПУСТКУ:"), sa=120)
    r += labelled([
        ("Прізвище, ім’я, по батькові", B("zak5", "______________________________")),
        ("Табельний номер", B("zak4", "______")),
        ("Структурний підрозділ", B("zak6", "______________________________")),
        ("Посада (професія)", B("zak7", "______________________________")),
        ("Вид відпустки", B("zak8", "______________________________")),
    ])
    r += par("за період роботи з «", B("zak9", "__"), "» ", B("zak10"), " ", B("zak11", "____"),
             " р. по «", B("zak12", "__"), "» ", B("zak13"), " ", B("zak14", "____"), " р.", sb=120)
    # the day count reads as one number: its leading digits and its last digit side by side
    r += labelled([("Кількість календарних днів відпустки", rtf(B("zak21", "_"), B("zak22", "_")))])
    r += par("з «", B("zak15", "__"), "» ", B("zak16"), " ", B("zak17", "____"), " р. по «",
             B("zak18", "__"), "» ", B("zak19"), " ", B("zak20", "____"), " р. включно.", sb=120, sa=360)
    r += row([(4300, rtf(B("zak23", "Керівник"), T("\\line "), B("zak24", "________________")), "ql"),
              (6600, "____________", "qc"), (9355, B("zak25", "________________"), "qr")], valign="b")
    r += row([(4300, small("(посада керівника)"), "ql"), (6600, small("(підпис)"), "qc"),
              (9355, small("(прізвище, ініціали)"), "qr")])
    r += ACK
    return r + "}\n"


def povid_vac():
    r = head()
    r += par(bold("ПОВІДОМЛЕННЯ"), align="qc", sb=240, size=28)
    r += par(bold("про час початку відпустки"), align="qc", sa=240)
    r += labelled([
        ("Прізвище, ім’я, по батькові", B("zak2", "______________________________")),
        ("Посада (професія)", B("zak1", "______________________________")),
    ])
    r += par("Відповідно до графіка відпусток на ", B("zak3", "____"),
             " рік повідомляємо, що Вам надається щорічна відпустка тривалістю ", B("zak4", "___"), " ",
             B("DaysNoun", "календарних днів"), " за робочий рік з ", B("zak5"), " по ", B("zak6"),
             ". Початок відпустки – ", B("zak7"), ".", align="qj", fi=709, sb=240, sa=480)
    r += row([(4300, B("zak8", "Керівник"), "ql"), (6600, "____________", "qc"),
              (9355, B("zak9", "________________"), "qr")], valign="b")
    r += row([(4300, small("(посада керівника)"), "ql"), (6600, small("(підпис)"), "qc"),
              (9355, small("(прізвище, ініціали)"), "qr")])
    r += par("З повідомленням ознайомлений(а):", sb=360, sa=120)
    r += row([(4300, B("zak10", "________________"), "ql"), (6600, "____________", "qc"),
              (9355, B("zak11", "__________"), "qr")], valign="b")
    r += row([(4300, small("(прізвище, ім’я, по батькові)"), "ql"), (6600, small("(підпис)"), "qc"),
              (9355, small("(дата)"), "qr")])
    return r + "}\n"


def application(kind):
    r = head(size=28)
    for name, placeholder in (("ZatvPos", "_______________"), ("FirmName", "______________________________"),
                              ("ZatvPIB", "____________________")):
        r += par(B(name, placeholder), li=4800, size=28)
    r += par("від ", B("Zvil", "______________________________"), li=4800, size=28, sa=240)
    r += par(bold("ЗАЯВА"), align="qc", sb=480, sa=240, size=28)
    if kind == "zviln":
        r += par("Прошу звільнити мене з роботи ", B("DateZvil", "«___» ____________ 20___ р."),
                 " за власним бажанням відповідно до статті 38 Кодексу законів про працю України.",
                 align="qj", fi=709, size=28)
    else:
        r += par("Прошу прийняти мене на роботу з ", B("DatePriem", "«___» ____________ 20___ р."), ":",
                 align="qj", fi=709, size=28, sa=120)
        r += labelled([("Посада (професія)", B("Posada", "____________________")),
                       ("Структурний підрозділ", B("Dept", "____________________"))])
    r += par("", size=28, sa=480)
    r += row([(3000, B("in_date", "___________"), "qc"), (6300, "_______________", "qc"),
              (9355, B("PIB", "____________________"), "qc")], size=28, valign="b")
    r += row([(3000, small("(дата)"), "qc"), (6300, small("(підпис)"), "qc"),
              (9355, small("(ініціали, прізвище)"), "qc")])
    return r + "}\n"


def days_par():
    return rtf("призначити допомогу по тимчасовій непрацездатності за період з ", B("IZ"), " по ", B("PO"),
               ": усього ", B("KolDay", "___"), " ", B("KolDayNoun", "календарних днів"),
               ", з них за рахунок коштів Фонду соціального страхування (з шостого дня непрацездатності) ",
               B("FSS", "___"), " ", B("FSSNoun", "календарних днів"), ".")


def prot_fss_upov():
    r = head()
    r += firm_heading("FirmName")
    r += par(bold("РІШЕННЯ № ______"), align="qc", sb=240, size=28)
    # the representative's title agrees with the person (уповноваженого, уповноваженої)
    r += par(bold(B("UpovOf", "уповноваженого"), " з питань соціального страхування"), align="qc")
    r += par("«", B("dayProt", "__"), "» ", B("monProt"), " ", B("yearProt", "____"), " р.", align="qc",
             sb=120, sa=240)
    r += labelled([
        (rtf(B("UpovTitle", "Уповноважений"), " з питань соціального страхування"),
         B("Upovn", "______________________________")),
        ("Застрахована особа (прізвище, ім’я, по батькові)", B("PIB", "______________________________")),
    ], label=4400)
    # the decision's verb agrees with the representative named above (вирішив, вирішила)
    r += par("Розглянувши листок непрацездатності застрахованої особи, ", B("Virish", "вирішив"), ":",
             align="qj", fi=709, sb=240)
    r += par(days_par(), align="qj", fi=709, sa=480)
    r += row([(4300, rtf(B("UpovSign", "Уповноважений"), " з питань соціального страхування"), "ql"),
              (6600, "____________", "qc"),
              (9355, B("PIB_Upov", "____________"), "qr")], valign="b")
    r += row([(4300, "", "ql"), (6600, small("(підпис)"), "qc"), (9355, small("(ініціали, прізвище)"), "qr")])
    return r + "}\n"


def prot_fss_kom():
    r = head()
    r += firm_heading("FirmName")
    r += par(bold("ПРОТОКОЛ № ______"), align="qc", sb=240, size=28)
    r += par(bold("засідання комісії із соціального страхування"), align="qc")
    r += par("«", B("dayProt", "__"), "» ", B("monProt"), " ", B("yearProt", "____"), " р.", align="qc",
             sb=120, sa=240)
    r += par(bold("Присутні:"), sa=60)
    # table 1: the filler writes further members into column 2 from row 3 down
    r += row([(3600, "Голова комісії", "ql"), (9355, B("Upovn", "____________________"), "ql")], borders=True)
    r += row([(3600, "Заступник голови комісії", "ql"), (9355, B("Zast", "____________________"), "ql")],
             borders=True)
    r += row([(3600, "Члени комісії", "ql"), (9355, "", "ql")], borders=True)
    r += par(bold("ПОРЯДОК ДЕННИЙ: "), "про призначення допомоги по тимчасовій непрацездатності.", sb=240)
    r += par(bold("СЛУХАЛИ: "), "про призначення допомоги по тимчасовій непрацездатності застрахованій особі.",
             sa=120)
    r += par("Застрахована особа (прізвище, ім’я, по батькові): ", B("PIB", "______________________________"),
             sa=120)
    # table 2: the period; the header spans its two date columns, the other headers both rows
    cols = [1800, 3600, 5400, 7400, 9355]
    r += row([(cols[0], "Період непрацездатності", "qc", "hf"), (cols[1], "", "qc", "h"),
              (cols[2], "Усього календарних днів", "qc", "vf"),
              (cols[3], "За рахунок роботодавця, днів", "qc", "vf"),
              (cols[4], "За рахунок Фонду, днів", "qc", "vf")], borders=True, size=22)
    r += row([(cols[0], "з", "qc"), (cols[1], "по", "qc"), (cols[2], "", "qc", "v"), (cols[3], "", "qc", "v"),
              (cols[4], "", "qc", "v")], borders=True, size=22)
    r += row([(cols[0], B("IZ"), "qc"), (cols[1], B("PO"), "qc"), (cols[2], B("KolDay", "___"), "qc"),
              (cols[3], "5", "qc"), (cols[4], B("FSS", "___"), "qc")], borders=True, size=22)
    r += par(bold("ВИРІШИЛИ: "), "призначити допомогу по тимчасовій непрацездатності за період, зазначений "
             "у таблиці; з шостого дня непрацездатності допомога виплачується за рахунок коштів Фонду "
             "соціального страхування.", align="qj", sb=240, sa=360)
    # table 3: the filler writes further members' names into column 2 from row 3 down and
    # gives each the line to sign in column 3
    r += row([(3600, "Голова комісії", "ql"), (6800, B("PIB_Upov", "____________"), "ql"),
              (9355, "____________", "qc")], valign="b")
    r += row([(3600, "Заступник голови комісії", "ql"), (6800, B("Zast_PIB", "____________"), "ql"),
              (9355, "____________", "qc")], valign="b")
    r += row([(3600, "Члени комісії", "ql"), (6800, "", "ql"), (9355, "____________", "qc")], valign="b")
    r += par("")
    return r + "}\n"


TEMPLATES = {
    "NakPrin": nak_prin,
    "NakZviln": nak_zviln,
    "NakVac": nak_vac,
    "PovidVac": povid_vac,
    "ZayavZviln": lambda: application("zviln"),
    "ZayavPriem": lambda: application("priem"),
    "ProtFSSUpov": prot_fss_upov,
    "ProtFSSKom": prot_fss_kom,
}


def main(names):
    for name in names or sorted(TEMPLATES):
        if name not in TEMPLATES:
            sys.exit("no such template here: " + name)
        path = os.path.join(ROOT, "templates", name + ".rtf")
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(TEMPLATES[name]())
        print("made templates/%s.rtf" % name)


if __name__ == "__main__":
    main(sys.argv[1:])
