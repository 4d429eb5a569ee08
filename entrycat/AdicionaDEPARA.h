#pragma once
// TF_AdicionaDEPARA ("Adicionar DE PARA " + the map): the dialog in which the user enters one
// FROM -> TO code pair of a category's XML-import map. One class serves the four maps, chosen by
// the screen name ("CFOP", "CST ICMS", "CST IPI", "CST PIS/COFINS"), which decides the code table
// the two codes are searched in and checked against. On the framework's detail base: the map
// query is its MainTable, saved in the base's transaction.
//
// Both codes are checked against the map's code table when their edit is left and again before
// every save ("&Grava", "&Novo"), so no pair is stored with a code the table lacks (such a pair
// could neither be listed nor deleted). Closing reopens the map query (an unsaved pair is dropped)
// without asking; the category detail frees the dialog afterwards.

#include "db/DataSource.h"
#include "db/Query.h"
#include "framework/DetailGrid5.h"

#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
class DBText;
}

namespace entrycat {

class TF_AdicionaDEPARA : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    // Raises "vNomeTela deve ser informado" for an empty screen name.
    TF_AdicionaDEPARA(QWidget* AOwner, const QString& vNomeTela);
    ~TF_AdicionaDEPARA() override;

    QString vNomeTabela;

    void b_pesquisaCodigoDEClick();
    void b_PesquisaCodigoPARAClick();
    // Look the side's code up and show its description; blank: a silent stop; unknown: the map's
    // message and a stop, the focus kept in the edit.
    void edt_CodigoDEExit();
    void edt_CodigoParaExit();
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick() override;
    bool FormClose();

    QLabel* LabelDE = nullptr;
    QLabel* LabelPARA = nullptr;
    QLineEdit* edt_CodigoDE = nullptr;
    QLineEdit* edt_CodigoPara = nullptr;
    QToolButton* b_pesquisaCodigoDE = nullptr;
    QToolButton* b_PesquisaCodigoPARA = nullptr;
    ui::DBText* txt_DescricaoDE = nullptr;
    ui::DBText* txt_DescricaoPARA = nullptr;

    db::Query Q_NatOperacao{"Q_NatOperacao"};
    db::Query Q_NatOperacaoPara{"Q_NatOperacaoPara"};
    db::Query q_SitTributariaICMS{"q_SitTributariaICMS"};
    db::Query Q_SitTributariaICMSPara{"Q_SitTributariaICMSPara"};
    db::Query Q_SitTributariaIPI{"Q_SitTributariaIPI"};
    db::Query Q_SitTributariaIPIPara{"Q_SitTributariaIPIPara"};
    db::Query Q_SitTributariaPISCofins{"Q_SitTributariaPISCofins"};
    db::Query Q_SitTributariaPISCofinsPara{"Q_SitTributariaPISCofinsPara"};
    db::DataSource DS_NatOperacao{&Q_NatOperacao};
    db::DataSource DS_NatOperacaoPara{&Q_NatOperacaoPara};
    db::DataSource DS_SitTributariaICMS{&q_SitTributariaICMS};
    db::DataSource DS_SitTributariaICMSPara{&Q_SitTributariaICMSPara};
    db::DataSource DS_SitTributariaIPI{&Q_SitTributariaIPI};
    db::DataSource DS_SitTributariaIPIPara{&Q_SitTributariaIPIPara};
    db::DataSource DS_SitTributariaPISCofins{&Q_SitTributariaPISCofins};
    db::DataSource DS_SitTributariaPISCofinsPara{&Q_SitTributariaPISCofinsPara};

private:
    void pesquisa(QLineEdit* edit, bool de);
    void confere(QLineEdit* edit, bool de);
    void fechaConsultas();
    void passaCodigos();

    bool saindo_ = false;
};

extern TF_AdicionaDEPARA* F_AdicionaDEPARA;

} // namespace entrycat
