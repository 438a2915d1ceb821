// TFEditProjVerantw: the window "Project verantwoordelijke" with a project's own responsibles.
#pragma once

#include "platform/ui/form.h"

class QPushButton;
class QWidget;
class TFrVerantw;

class TFEditProjVerantw : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditProjVerantw(QWidget* parent = nullptr);
    ~TFEditProjVerantw() override;

    // Shows the project's responsibles modally and stores them when the window closes. When
    // the database refuses them the user may return to the window (values kept) or drop them.
    void Edit(int ProjectId);

    QWidget* PBG;
    TFrVerantw* FrVerantw1 = nullptr;
    QPushButton* BOK;
    QPushButton* BHelp;
};

extern TFEditProjVerantw* FEditProjVerantw;
