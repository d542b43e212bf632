#pragma once

#include "platform/controls/Form.h"
#include "platform/db/Recordset.h"

class Connection;
class CheckBox;
class CommandButton;
class Label;
class ListBox;

// The company and year chooser: the companies of the master database, the years
// of the chosen one; a year is opened by double-click or Enter, added by the
// administrator's Add, deleted (administrators only) by Delete. At the first
// activation of a run it can re-select the year opened last and open it itself.
class CompanySet : public Form {
    Q_OBJECT
public:
    CompanySet(Connection &master, Connection &year, Connection &server, QWidget *parent = nullptr);
    ~CompanySet() override;

    // Every company with its years (chapter "Command2"), in company number order.
    Recordset RecSet;

    ListBox *Listcomp_name;
    ListBox *Listyear;
    CommandButton *commandaddyear;
    Label *Label3;
    CheckBox *Check1;

    // A year was opened: the chooser has closed accepted.
    bool yearOpened() const { return yearOpened_; }

    // Opens the selected year (double-click or Enter in the year list).
    void Listyear_DblClick();
    void commandaddyear_Click();
    void deleteSelectedYear();
    // The activation: the automatic selection of the remembered company and year.
    void formActivate();

    // Forgets that the automatic opening was tried (a new run, for tests).
    static void resetRunState();

    // Every closing writes back whether the automatic selection stays on.
    void done(int result) override;

private:
    Connection &master_;
    Connection &year_;
    Connection &server_;

    void formLoad();
    void fillLists();
    void chooseCompany();
    int selectedCompany() const;
    QString selectedCompanyName() const;

    Recordset companies_;  // the plain company list: does any company exist
    Recordset years_;      // the chosen company's years
    bool yearOpened_ = false;
};

// At start-up, after the login: the chooser, modal; with no company at all, the
// company master instead, so that the first company can be made.
void startCompanySelection(Connection &master, Connection &year, Connection &server);
// The company master, modal; its Exit shows the chooser, also when it is the first
// window after the login of a fresh installation.
void showCompanyMaster(Connection &master, Connection &year, Connection &server);
// The chooser beside the main window (the company master's Exit, the menu entry).
void showCompanySetModeless(Connection &master, Connection &year, Connection &server);
