#pragma once
// The library's data module: the database component "Data_Base" through which every query of
// the module reaches the database (the host's connection, adopted by DBSync), the translation
// dispatcher of the forms and the grid's localizer. One per loaded library, in DataModule_Library.

#include "db/Database.h"

#include <QObject>
#include <QString>

#include <optional>

namespace ui {
class Translator;
}

namespace framework {

class GridLocalizer;

class TDataModule_Library : public QObject {
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    // Engine session "Default", no login prompt, no parameters until DBSync gives them; the
    // default database of the module's datasets.
    db::Database Database1{"Data_Base", "Default"};
    ui::Translator& siLangDispatcher_Main;
    GridLocalizer& cxLocalizer;

    // The create handler (run by the application's form factory): loads the grid's translation
    // file when it exists beside the host executable.
    void formCreate() { DataModuleCreate(); }
    void DataModuleCreate();

    // Prepares a connection that Database1 opened itself: the role KELVO_USER, the session's
    // national-language settings and the company of the parameter "DEFAULT COMPANY" (1 when
    // missing or not a number). Adopting the host's handle never runs it.
    void Database1AfterConnect(db::Database& Sender);

    // Sets the session's current company.
    void SetEmpresa(double codigo_empresa);

    // "traducaodevexpress.ini" in the folder of the running program (or of the folder set for tests).
    static QString ArquivoTraducao();
    static void DefinePastaTraducao(std::optional<QString> pasta);
};

extern TDataModule_Library* DataModule_Library;

} // namespace framework
