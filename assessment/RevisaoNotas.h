#pragma once
// The invoice review of the assessment detail: in "Débitos" the exit items and in "Créditos" the
// entry items of the period for every company of the assessment's CNPJ and state registration, each
// tab with its item grid, its resumes by state and by CFOP and its ordinance CAT 66/2018 page
// (the GIA amounts of each document against its C190/D190 amounts, and its C197/D197
// adjustments). In the item grids the user corrects an item's presumed-credit and relief
// adjustment codes, written at once into the item tables of the sales, purchase and service
// modules, marks items and changes the marked items' presumed credit in bulk. The detail creates
// one and hands it its two tab controls; the grids load with the detail's CarregaTela.

#include "base/DateTime.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>
#include <string>

class QLabel;
class QTabWidget;
class QToolButton;
class QWidget;

namespace ui {
class DataGrid;
}

namespace assessment {

class TF_ApuracaoIcmsIPIDetalhe;

class RevisaoNotas : public QObject {
    Q_OBJECT
public:
    explicit RevisaoNotas(TF_ApuracaoIcmsIPIDetalhe& detalhe);
    ~RevisaoNotas() override;

    // "S": the exit grid, anything else the entry grid.
    db::Query& notas(const std::string& Tipo);
    ui::DataGrid* grade(const std::string& Tipo);

    // Reopens the item grids and the resumes for the detail's row (CarregaTela); the CAT 66
    // pages load again when entered.
    void abreNotas();
    void abreResumos();
    // Closes every query of the review (the detail's closing).
    void fecha();
    // The assessment's run computed it again: the CAT 66 comparisons are read anew, at once when
    // their page is the one shown, else when their page is next entered (reading a comparison of a
    // 100,000-document month takes seconds the run need not wait for); that reading is the run's,
    // so entering the page then does not run the ordinance as a first entry does.
    void reabrePortariaCAT66();
    // The comparison whose reading the run left for its page: read now.
    void leiaPortariaPendente(bool saida);
    // Entering the tab "Débitos" or "Créditos": the code cells are editable, in the light-yellow
    // style, exactly while the assessment is open and the user may update, and so is the tab's
    // bulk-change button.
    void PageControl1Change();
    // Posts an item grid left in edit (entering "Fechamento", saving the detail).
    void postaNotas();

    // Acao 0 marks every row, 1 unmarks, 2 inverts; Tipo "S" the exit grid, else the entry grid.
    void SelecionaNotas(int Acao, const std::string& Tipo);
    // Key 99 of KELVO.CLAUSULA_IN takes the items of the grid's marked rows; their number.
    int GravaNotasSelecionadas(const std::string& Tipo);
    void SpdB_CreditoPresumido_DebitoClick();
    void SpdB_CreditoPresumido_CreditoClick();

    void AtualizaCreditoPresumidoEntrada(const db::Value& codDocumento, const db::Value& codApuracao,
                                         const db::Value& historico, const db::Value& item);
    void AtualizaCreditoPresumidoSaida(const db::Value& codDocumento, const db::Value& codApuracao,
                                       const db::Value& historico, const db::Value& item);
    void AtualizaDesoneracaoEntrada(const db::Value& codigo, const db::Value& item);
    void AtualizaDesoneracaoSaida(const db::Value& codigo, const db::Value& item);

    // The item's stored presumed-credit and relief columns in KELVO_NFE.ITEM_NOTA.
    struct DadosAlterados {
        db::Value codAjusteCreditoPresumido, codAjustePresumidoApuracao, historico, aliquota, valor, base,
            codAjusteDesonerado;
        bool encontrado = false;
    };
    DadosAlterados BuscaDadosAlterados(const db::Value& item);
    // Every marked row of the grid shows its item's stored columns again and is unmarked; with
    // `creditoPresumido` the six presumed-credit columns and the history's description, else the
    // relief code.
    void atualizaMarcadas(const std::string& Tipo, bool creditoPresumido);

    // The history look-up of the grid's current row (the cell's search button, F3).
    void pesquisaHistorico(const std::string& Tipo);

    void pgDebitosChange();
    void PageControlEntradasChange();
    // The comparison of the tab ("S" exits, "E" entries) opened as the page's first entry does.
    void carregaPortariaCAT66(const std::string& Tipo);
    // The ordinance's adjustments of the assessment computed again by the database
    // (KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66), "E" entries or "S" exits; the row is
    // saved first when edited and left in edit; no transaction of its own.
    void AtualizarPortariaCAT66(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS, const base::DateTime& P_DataInicial,
                                const base::DateTime& P_DataFinal, const std::string& P_TipoNota);
    // The sum of PORTARIA_CAT over the comparison's rows.
    int EXITE_C197_D197(const std::string& Tipo);

    // The inconsistent documents of the period (the "Fechamento" tab's button).
    void btnVisualizarDocInconsistenciasClick();

    bool codigosAlterados() const { return codigosAlterados_; }

    // The item grids, their update objects and resumes.
    db::Query Q_NotaSaidaICMS{"Q_NotaSaidaICMS"};
    db::Query Q_NotaEntradaICMS{"Q_NotaEntradaICMS"};
    db::UpdateSql Upd_NotasSaida{"Upd_NotasSaida"};
    db::UpdateSql Upd_NotasEntrada{"Upd_NotasEntrada"};
    db::DataSource DS_NotaSaidaICMS{&Q_NotaSaidaICMS};
    db::DataSource DS_NotaEntradaICMS{&Q_NotaEntradaICMS};
    db::Query Q_UF_SAIDA{"Q_UF_SAIDA"}, Q_CFOP_SAIDA{"Q_CFOP_SAIDA"}, Q_UF_ENTRADA{"Q_UF_ENTRADA"},
        Q_CFOP_ENTRADA{"Q_CFOP_ENTRADA"};
    db::DataSource DS_UF_SAIDA{&Q_UF_SAIDA}, DS_CFOP_SAIDA{&Q_CFOP_SAIDA}, DS_UF_ENTRADA{&Q_UF_ENTRADA},
        DS_CFOP_ENTRADA{&Q_CFOP_ENTRADA};
    db::Query Qr_DebitoPortariaCAT{"Qr_DebitoPortariaCAT"}, Qr_CreditoPortariaCAT{"Qr_CreditoPortariaCAT"};
    db::Query Qr_DebitoPortariaC197D197{"Qr_DebitoPortariaC197D197"},
        Qr_CreditoPortariaC197D197{"Qr_CreditoPortariaC197D197"};
    db::DataSource DS_DebitoPortariaCAT{&Qr_DebitoPortariaCAT}, DS_CreditoPortariaCAT{&Qr_CreditoPortariaCAT};
    db::DataSource DS_DebitoPortariaC197D197{&Qr_DebitoPortariaC197D197},
        DS_CreditoPortariaC197D197{&Qr_CreditoPortariaC197D197};

    // Pages and grids.
    QWidget* TabS_NotasSaidas = nullptr;
    QWidget* TabS_ResumoSaidas = nullptr;
    QWidget* TabS_DebitoPortariaCAT = nullptr;
    QWidget* TabS_NotasEntradas = nullptr;
    QWidget* TabS_ResumoEntradas = nullptr;
    QWidget* TabS_CreditoPortariaCAT = nullptr;
    ui::DataGrid* cxGrid1DBBandedTableView1 = nullptr; // exit items
    ui::DataGrid* cxGridDBBandedTableView1 = nullptr;  // entry items
    ui::DataGrid* Grd_UFSaida = nullptr;
    ui::DataGrid* Grd_CFOPSaida = nullptr;
    ui::DataGrid* Grd_UFEntrada = nullptr;
    ui::DataGrid* Grd_CFOPEntrada = nullptr;
    ui::DataGrid* Grd_DebitoPortariaCAT = nullptr;
    ui::DataGrid* Grd_DebitoPortariaC197D197 = nullptr;
    ui::DataGrid* Grd_CreditoPortariaCAT = nullptr;
    ui::DataGrid* Grd_CreditoPortariaC197D197 = nullptr;
    QLabel* lblProcessandoDebitoCAT = nullptr;
    QLabel* lblProcessandoCreditoCAT = nullptr;
    QLabel* lblTotalValorDifal = nullptr;

    // Buttons.
    QToolButton* b_SelecionarTodosEtqOV = nullptr;
    QToolButton* b_DesmarcarTodosEtqOv = nullptr;
    QToolButton* b_InverterSelecaoEtqOV = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpdB_CreditoPresumido_Debito = nullptr;
    QToolButton* SpdB_CreditoPresumido_Credito = nullptr;
    QToolButton* btnHistoricoSaida = nullptr;
    QToolButton* btnHistoricoEntrada = nullptr;
    QToolButton* btnExportaExcel = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton15 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* SpeedButton13 = nullptr;

private:
    void montaSaidas(QTabWidget* paginas);
    void montaEntradas(QTabWidget* paginas);
    void montaGradeNotas(ui::DataGrid* g, bool saida);
    QWidget* montaPortaria(QTabWidget* paginas, bool saida);
    bool portariaVisivel(bool saida) const;
    void fechaPortaria(bool saida);
    void preparaNotas(db::Query& q, db::UpdateSql& u, bool saida);
    void aposAbrirNotas(bool saida);
    void aposPostNotas(bool saida);
    void validaHistorico(bool saida, db::Field& campo);
    void abreAjustes(bool saida);
    void exporta(ui::DataGrid* g, db::Query& q, bool sempre = false);
    db::Query& portaria(bool saida) { return saida ? Qr_DebitoPortariaCAT : Qr_CreditoPortariaCAT; }
    db::Query& ajustes(bool saida) { return saida ? Qr_DebitoPortariaC197D197 : Qr_CreditoPortariaC197D197; }
    bool podeAlterar() const;
    static DadosAlterados buscaDados(db::Statement& st, const db::Value& item);
    static void valoresDaLinha(db::Query& q, int posicao, std::vector<db::Value>& linha);

    TF_ApuracaoIcmsIPIDetalhe& detalhe_;
    bool codigosAlterados_ = false;
    std::array<bool, 2> portariaPendente_{}; // [saida]: the run's reading of the comparison is still to be done
    std::array<db::Value, 2> historicoAnterior_; // the history cell's value before the edit
    bool validandoHistorico_ = false;
};

} // namespace assessment
