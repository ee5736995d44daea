// What a reader nobody here wrote (xlrd, through Debian's python3) finds in a stored
// workbook's first sheet: merged ranges, row heights, manual page breaks and the formats of
// the cells of the rows asked for.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QVector>

struct TIndependentRead {
    QString Error;           // empty when the reader took the file
    QSet<QString> Merges;    // "r1,c1:r2,c2"
    int MergeCount = 0;      // ranges as read, the same one twice counted twice
    QMap<int, int> RowTwips; // the rows the sheet holds records for
    QVector<int> PageStarts; // rows that start a page after a manual break
    // The format of each cell of the rows asked for that has a record, by "row,col": its
    // font, number format, borders, alignment and fill as the reader sees them.
    QMap<QString, QJsonObject> Formats;
};

inline QString AreaText(int r1, int c1, int r2, int c2)
{
    return QStringLiteral("%1,%2:%3,%4").arg(r1).arg(c1).arg(r2).arg(c2);
}

// rows: the first and last rows of each range of rows whose cells' formats are read.
inline TIndependentRead ReadWithXlrd(const QString& path, const QVector<QPair<int, int>>& rows = {})
{
    TIndependentRead read;
    QProcess p;
    QStringList args{QStringLiteral(TABEL_SOURCE_DIR "/tests/spreadsheet/xls_layout.py"), path};
    for (const auto& r : rows)
        args << QStringLiteral("%1-%2").arg(r.first).arg(r.second);
    p.start(QStringLiteral(TABEL_PYTHON3), args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        read.Error = QString::fromUtf8(p.readAllStandardError());
        if (read.Error.isEmpty())
            read.Error = QStringLiteral("the reader did not finish");
        return read;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& m : o.value(QStringLiteral("merges")).toArray()) {
        const QJsonArray a = m.toArray();
        read.Merges.insert(AreaText(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()));
        ++read.MergeCount;
    }
    const QJsonObject heights = o.value(QStringLiteral("heights")).toObject();
    for (auto it = heights.begin(); it != heights.end(); ++it)
        read.RowTwips.insert(it.key().toInt(), it.value().toInt());
    for (const QJsonValue& v : o.value(QStringLiteral("pageStarts")).toArray())
        read.PageStarts.append(v.toInt());
    const QJsonObject formats = o.value(QStringLiteral("formats")).toObject();
    for (auto it = formats.begin(); it != formats.end(); ++it)
        read.Formats.insert(it.key(), it.value().toObject());
    return read;
}
