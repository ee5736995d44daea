// What one creation run of the documents window hands every document routine: the choices
// the window holds at the run's start, so that a routine reads no control of it.
#pragma once

#include <QString>
#include <QVector>

class QWidget;

// A person chosen in one of the window's name fields.
struct TDocSignatory {
    QString Name;   // as the documents use it (DocumentPersonName of the field's text)
    QString Sex;    // the code the person is declined with: "1" a man, "0" a woman, empty unknown
    QString Rnokpp; // the tax number kept beside the field, where the window keeps one
};

// One row of the commission list.
struct TCommissionMember {
    QString Name;
    QString Rnokpp;
    QString Depart;
    QString Posada;
};

struct TDocumentRequest {
    QWidget* Owner = nullptr; // the window the routines' dialogs and messages belong to
    int Year = 0;             // the list's year
    QString Folder;           // the output folder as typed
    QString FirmName;
    QString FirmCode; // EDRPOU

    QString DirectorPosition;
    TDocSignatory Director; // its Rnokpp is the director's own, for the notice of employment
    QString HrPosition;
    TDocSignatory Hr;
    TDocSignatory Accountant;

    // Social insurance: a representative (with the meeting that appoints it) or a commission.
    bool Representative = false;
    TDocSignatory RepresentativePerson;
    TDocSignatory Speaker;         // who proposes the representative at the meeting
    TDocSignatory MeetingChairman; // the meeting's chairman and secretary
    TDocSignatory Secretary;
    TDocSignatory CommissionChairman; // Sex is the one the tax number tells
    QVector<TCommissionMember> Members;
};
