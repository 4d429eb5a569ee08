// The inventory part of the EFD writer form: the options of block H, the price table and the
// account of its lines, and the editor of the stored inventory rows (KELVO_FIS.INVENTARIO_EFD):
// loaded from the system's values, emptied or kept from the last processing, then changed row by
// row, each posted or deleted row written at once.

#include "efd/forms/EfdWriterForm.h"

#include "efd/engine/QueryCatalog.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/GlobalForms.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <cmath>

namespace efd {

namespace {

// Looked up by name at each call. gera_inventario hands the same connection to its transaction and
// to its statements, which is what makes the delete and the inserts one unit.
db::Connection& connection()
{
    return db::Database::byName("Data_Base").connection();
}

// An invalid date, as an empty date control gives, becomes a default-constructed DateTime; callers
// that must tell the two apart test the control's QDate first, as CheckBox2Click does.
base::DateTime fromQDate(const QDate& d)
{
    return d.isValid() ? base::DateTime::fromParts(d.year(), d.month(), d.day()) : base::DateTime();
}

// Only the calendar day passes; a time of day in the source is dropped.
QDate toQDate(const base::DateTime& d)
{
    return QDate(d.year(), d.month(), d.day());
}

// `window` true paints the field white, as one that takes input; false takes the edit's own Window
// palette colour, so that a locked field blends with its surroundings.
void setColor(QLineEdit* edit, bool window)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, window ? QColor(Qt::white) : edit->palette().color(QPalette::Window));
    edit->setPalette(p);
}

} // namespace

// Expanding moves the window up to y 50 and makes it 657 high, so that the row editor in GroupBox1
// fits; collapsing returns to y 172 and 335 high. The horizontal position is kept.
void EfdWriterForm::ajustaTela(bool expandir)
{
    const int largura = 957;
    if (expandir) {
        setGeometry(x(), 50, largura, 657);
        GroupBox1->setVisible(true);
    } else {
        setGeometry(x(), 172, largura, 335);
        GroupBox1->setVisible(false);
    }
}

// Brings the controls to a state that agrees with CheckBox2 without querying the database: the
// editor and its load options start hidden, and whether the stored rows may be edited is decided
// later, in CheckBox2Click.
void EfdWriterForm::FormShow()
{
    TF_Print_Form5::FormShow();
    GroupBox1->setVisible(false);
    cxRadioGroup3->setVisible(false);
    Label5->setVisible(false);
    cxRadioGroup2ValorUnitario->setVisible(false);
    Label6->setVisible(false);
    const bool ligado = CheckBox2->isChecked();
    cxdDataBase->setEnabled(ligado);
    chkRegistroH010->setEnabled(ligado);
    // With block H on, the base date starts at the end of the period; with it off the date stays
    // empty.
    cxdDataBase->setDate(ligado ? toQDate(v_DataFinal) : QDate());
    SpeedButton1->setEnabled(false);
    DBEdtConta->setEnabled(ligado);
    b_conta_contabil->setEnabled(ligado);
    setColor(DBEdtConta, ligado);
}

// Runs both when block H is switched and when the base date is left, so the switched-on path has
// to bear repetition. It first enables the options, then compares the base date with the company's
// block-K start to choose between a read-only view and the editor.
void EfdWriterForm::CheckBox2Click()
{
    if (CheckBox2->isChecked()) {
        cxdDataBase->setEnabled(true);
        chkRegistroH010->setEnabled(true);
        // Only a missing date is filled in. Since cxdDataBaseExit runs this method again, an
        // unconditional assignment would overwrite the date the user has just typed.
        if (!cxdDataBase->date().isValid())
            cxdDataBase->setDate(toQDate(v_DataFinal));
        SpeedButton1->setEnabled(false);
        cxRadioGroup2ValorUnitario->setVisible(true);
        Label6->setVisible(true);
        DBEdtConta->setEnabled(true);
        setColor(DBEdtConta, true);
        b_conta_contabil->setEnabled(true);
        chkItensInativos->setEnabled(true);

        // The choice between viewing and editing is made only for an assessment that exists for
        // this company. Without one the method ends here, with the options enabled but the editor
        // left as it stood.
        db::Statement q(connection(), "SELECT 1 FROM KELVO_FIS.APURACAO_ICMS WHERE id_apuracao_icms = :id_apuracao_icms "
                                      "AND codigo_empresa = :codigo_empresa");
        q.bind("id_apuracao_icms", db::Value(v_idApuracaoIcms));
        q.bind("codigo_empresa", db::Value(v_CodigoEmpresa));
        if (!q.execute())
            return;
        // The statement has served as an existence test only; it is reset before
        // dataVigenciaBlocoK may run its own query on the same connection.
        q.reset();
        const db::Value vigencia = dataVigenciaBlocoK();
        const base::DateTime base = fromQDate(cxdDataBase->date());
        // The start day itself counts as block K. With a start of 01/01/2024, a base date of
        // 01/01/2024 gives the read-only view, while 31/12/2023 gives the editor. A null start
        // date also gives the editor.
        if (!vigencia.isNull() && cxdDataBase->date().isValid() && base >= vigencia.toDateTime().date()) {
            // From the company's block-K start on, the stored rows are not edited.
            chkRegistroH010->setChecked(false);
            // Clearing a box that was ticked runs chkRegistroH010Click, which collapses the form
            // and hides the inclusion options. The expanding and showing below must therefore come
            // after it.
            chkRegistroH010->setEnabled(false);
            b_AdicionaProduto->setVisible(false);
            b_ExcluiProduto->setVisible(false);
            cxGrid1DBTableView1->setReadOnly(true);
            // Read-only concerns the editing of single rows; loading by the inclusion option stays
            // available.
            SpeedButton1->setEnabled(true);
            popupAtivo_ = false;
            // The rows are opened here directly because the box, now clear, does not open them
            // through its handler.
            reabreInventarioEFD();
            ajustaTela(true);
            cxRadioGroup3->setVisible(true);
            Label5->setVisible(true);
            SpeedButton1->setEnabled(true);
        } else {
            // Ticking a box that was clear runs chkRegistroH010Click, which opens the stored rows,
            // expands the form and shows the inclusion options; that is why this branch does none
            // of it itself.
            chkRegistroH010->setChecked(true);
            chkRegistroH010->setEnabled(true);
            b_AdicionaProduto->setVisible(true);
            b_ExcluiProduto->setVisible(true);
            cxGrid1DBTableView1->setReadOnly(false);
            SpeedButton1->setEnabled(chkRegistroH010->isChecked());
            popupAtivo_ = true;
        }
        // What follows is the switched-off path only.
        return;
    }
    // The editor off through its handler first: it enables the base date, which block H off
    // then disables and clears (the Part's order left it enabled).
    chkRegistroH010->setChecked(false);
    chkRegistroH010->setEnabled(false);
    cxdDataBase->setEnabled(false);
    // The emptied date makes the next switch-on start again from v_DataFinal, through the validity
    // test above.
    cxdDataBase->setDate(QDate());
    SpeedButton1->setEnabled(false);
    cxRadioGroup3->setVisible(false);
    Label5->setVisible(false);
    cxRadioGroup2ValorUnitario->setVisible(false);
    Label6->setVisible(false);
    chkItensInativos->setEnabled(false);
    DBEdtConta->setEnabled(false);
    DBEdtConta->clear();
    setColor(DBEdtConta, false);
    b_conta_contabil->setEnabled(false);
    ajustaTela(false);
}

// One function shared by all instances of the form, empty until it is set. While set, it takes
// precedence over the query, whatever v_CodigoEmpresa holds.
std::function<db::Value()> EfdWriterForm::vigenciaBlocoKDaLista;

db::Value EfdWriterForm::dataVigenciaBlocoK() const
{
    if (vigenciaBlocoKDaLista)
        return vigenciaBlocoKDaLista();
    db::Statement q(connection(), "SELECT DATA_VIGENCIA_BLOCO_K FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo_empresa");
    q.bind("codigo_empresa", db::Value(v_CodigoEmpresa));
    // A company without a row gives null, the same as a company without a start date, and
    // CheckBox2Click then leaves the rows editable.
    return q.execute() ? q.value(0) : db::Value();
}

// A new base date can fall on the other side of the block-K start, so the whole decision is made
// again.
void EfdWriterForm::cxdDataBaseExit()
{
    CheckBox2Click();
}

// Opens or folds the row editor. Both ways end with the base date unlocked, undoing the lock
// SpeedButton1Click sets, so a caller that wants the date disabled must do that afterwards.
void EfdWriterForm::chkRegistroH010Click()
{
    if (chkRegistroH010->isChecked()) {
        reabreInventarioEFD();
        ajustaTela(true);
        cxRadioGroup3->setVisible(true);
        Label5->setVisible(true);
        SpeedButton1->setEnabled(true);
    } else {
        ajustaTela(false);
        cxRadioGroup3->setVisible(false);
        Label5->setVisible(false);
        SpeedButton1->setEnabled(false);
    }
    // Adding and deleting wait for a load: SpeedButton1Click enables these buttons once it has
    // brought in the rows.
    b_AdicionaProduto->setEnabled(false);
    b_ExcluiProduto->setEnabled(false);
    cxdDataBase->setEnabled(true);
    setColor(cxdDataBase, true);
}


// The rows shown belong to the previous option, so the grid is emptied until the next load.
// Deleting does nothing while the query is closed, and adding opens it again.
void EfdWriterForm::cxRadioGroup3Click()
{
    Q_InventarioEFD.close();
}

// The stored rows are found by company, period and base date together. Closing first makes the
// open fetch again with the new parameters, which is also how rows written by gera_inventario
// reach the grid.
void EfdWriterForm::reabreInventarioEFD()
{
    Q_InventarioEFD.close();
    Q_InventarioEFD.paramByName("data_base").setValue(db::Value(fromQDate(cxdDataBase->date())));
    Q_InventarioEFD.paramByName("data_inicial").setValue(db::Value(v_DataInicial));
    Q_InventarioEFD.paramByName("data_final").setValue(db::Value(v_DataFinal));
    // The company goes as text here, the same form gera_inventario and Q_InventarioEFDAfterInsert
    // store in the row.
    Q_InventarioEFD.paramByName("empresa").setValue(db::Value(std::to_string(v_CodigoEmpresa)));
    Q_InventarioEFD.open();
}

// Opens the source rows of a load without changing anything stored. `ultimoProcessamento` chooses
// between the last processing ("S") and the system's values ("N"); the unit value option, price
// table and inactive items choice are read from the form at this moment.
void EfdWriterForm::AbreConsultaInventario(bool ultimoProcessamento)
{
    Q_Inventario.close();
    Q_Inventario.paramByName("data_base").setValue(db::Value(fromQDate(cxdDataBase->date())));
    Q_Inventario.paramByName("codigo_empresa").setValue(db::Value(v_CodigoEmpresa));
    Q_Inventario.paramByName("data_inicial").setValue(db::Value(v_DataInicial));
    Q_Inventario.paramByName("data_final").setValue(db::Value(v_DataFinal));
    Q_Inventario.paramByName("custo").setValue(db::Value(cxRadioGroup2ValorUnitario->itemIndex()));
    // The table's internal sequence as Ed_TabelaPrecoExit found it, not the number typed; it is 0
    // while no table has been accepted.
    Q_Inventario.paramByName("sequencial_tabela_preco").setValue(db::Value(nSeq_TabelaPreco));
    Q_Inventario.paramByName("ultimo_processamento").setValue(db::Value(std::string(ultimoProcessamento ? "S" : "N")));
    Q_Inventario.paramByName("empresa").setValue(db::Value(std::to_string(v_CodigoEmpresa)));
    Q_Inventario.paramByName("situacao").setValue(db::Value(std::string(chkItensInativos->isChecked() ? "B" : "T")));
    Q_Inventario.open();
}

// Loads the stored rows by the chosen option: 0 replaces them with the system's values, 1 keeps
// those of the last processing, 2 empties them. The order is question, audit record, load,
// reopening, and only then the row buttons.
void EfdWriterForm::SpeedButton1Click()
{
    // The base date is part of the rows' key, so it is locked before the load; otherwise rows
    // loaded for one date could be edited under another. chkRegistroH010Click unlocks it.
    cxdDataBase->setEnabled(false);
    setColor(cxdDataBase, false);
    B_Imprime->setEnabled(true);
    const int opcao = cxRadioGroup3->itemIndex();
    static const char* const perguntas[] = {
        "A Opção de Inclusão escolhida irá sobrepor os Valores do Último Processamento feito para esta Empresa e "
        "Período, com os Valores do Sistema. Deseja Continuar?",
        "A Opção de Inclusão escolhida irá trazer os dados do Último Processamento feito para esta Empresa e Período. "
        "Deseja Continuar?",
        "A Opção de Inclusão escolhida irá APAGAR os dados do Último Processamento feito para esta Empresa e Período. "
        "Deseja Continuar?",
    };
    // Indexed by the same option as the questions above, so both lists must follow the order of
    // the items in cxRadioGroup3. gera_inventario relies on that order too, taking 2 as the empty
    // option.
    static const char* const opcoes[] = {" Opção de Inclusão: Valores do Sistema", " Opção de Inclusão: Último Processamento",
                                         " Opção de Inclusão: Vazio"};
    // No choice gives an index outside the two lists, so it stops before they are read.
    if (opcao < 0 || opcao > 2)
        return;
    // Any answer but yes leaves by exception, before the audit record and before any stored row is
    // touched.
    if (ui::Dialogs::instance().confirm(QString::fromUtf8(perguntas[opcao])) != ui::mrYes)
        throw ui::Abort();

    // The audit row names the writer's company (the connection's may be another).
    framework::LogAuditoriaAtivo = true;
    std::string texto = " Empresa: " + std::to_string(v_CodigoEmpresa) + " Período: " + v_DataInicial.toBrDate() + " a " +
                        v_DataFinal.toBrDate() + " Data Base: " + cxdDataBase->text().toStdString() + opcoes[opcao];
    framework::GravaLogAuditoria(texto, "Insert", "F_ExportacaoEFD");

    const std::string empresa = std::to_string(v_CodigoEmpresa);
    // Options 1 and 2 both ask for the last processing. For 2 the result goes unused, since
    // gera_inventario then only deletes.
    AbreConsultaInventario(opcao != 0);
    // If option 1 finds rows, nothing is rewritten and the stored rows are simply shown again,
    // with the user's earlier changes. Only when it finds none does it load as option 0 would; the
    // index is still 1, so gera_inventario does insert.
    if (opcao == 1 && Q_Inventario.isEmpty()) {
        // Nothing stored for this base date: the system's values.
        AbreConsultaInventario(false);
        gera_inventario(empresa);
    } else if (opcao != 1) {
        gera_inventario(empresa);
    }
    // The rows were written by separate statements, so the grid's query has to be opened again to
    // see them.
    reabreInventarioEFD();
    b_AdicionaProduto->setEnabled(true);
    b_ExcluiProduto->setEnabled(true);
    B_Imprime->setEnabled(true);
}

// Deletes the rows of this company, period and base date, then copies Q_Inventario in their place.
// Except for the empty option, the caller must have opened Q_Inventario for the same base date
// first.
void EfdWriterForm::gera_inventario(const std::string& empresa)
{
    db::Connection& conn = connection();
    const base::DateTime base = fromQDate(cxdDataBase->date());
    // Opened before the delete and committed after the last insert. An exception in between skips
    // the commit, so the user does not end up with the old rows gone and the new ones half
    // written.
    db::Transaction tx(conn);
    db::Statement apaga(conn, sqlOf("Q_ExcluiInventarioEFD"));
    apaga.bind("empresa", db::Value(empresa));
    apaga.bind("data_inicial", db::Value(v_DataInicial));
    apaga.bind("data_final", db::Value(v_DataFinal));
    apaga.bind("data_base", db::Value(base));
    apaga.execute();
    // The option is read from the control, not passed in, so cxRadioGroup3 must not change between
    // the question and this point.
    if (cxRadioGroup3->itemIndex() != 2) {
        db::Statement insere(conn, sqlOf("Q_InsereInventarioEFD"));
        for (Q_Inventario.first(); !Q_Inventario.eof(); Q_Inventario.next()) {
            // A participant above zero marks stock that involves a third party. Null and 0 both
            // count as none: a COD_PART of 0 stores null for participant and warehouse, while 42
            // stores "42" and the row's warehouse.
            const db::Value participante = Q_Inventario.fieldByName("COD_PART").value();
            const bool terceiro = !participante.isNull() && participante.toDouble() > 0;
            insere.bind("empresa", db::Value(empresa));
            insere.bind("data_inicial", db::Value(v_DataInicial));
            insere.bind("data_final", db::Value(v_DataFinal));
            insere.bind("data_base", db::Value(base));
            insere.bind("cod_item", Q_Inventario.fieldByName("COD_ITEM").value());
            insere.bind("descricao", Q_Inventario.fieldByName("DESCRICAO").value());
            insere.bind("unid", Q_Inventario.fieldByName("UNID").value());
            insere.bind("qtd", Q_Inventario.fieldByName("QTD").value());
            insere.bind("vl_unit", Q_Inventario.fieldByName("VL_UNIT").value());
            insere.bind("vl_item", Q_Inventario.fieldByName("VL_ITEM").value());
            insere.bind("ind_prop", Q_Inventario.fieldByName("IND_PROP").value());
            insere.bind("cod_part", terceiro ? db::Value(participante.toString()) : db::Value());
            const db::Value almoxarifado = Q_Inventario.fieldByName("CODIGO_ALMOXARIFADO").value();
            insere.bind("codigo_almoxarifado", terceiro ? almoxarifado : db::Value());
            insere.execute();
            // Makes the one prepared insert ready for the next row; every parameter is bound again
            // on each pass, so no value carries over from the row before.
            insere.reset();
        }
    }
    tx.commit();
}

// The third choice, index 2, takes unit values from a price table, so only then are the table's
// controls shown. The field goes back to "0", the text Ed_TabelaPrecoExit reads as no table.
void EfdWriterForm::cxRadioGroup2ValorUnitarioClick()
{
    const bool tabela = cxRadioGroup2ValorUnitario->itemIndex() == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{Ed_TabelaPreco, Btn_TabelaPreco, L_TabelaPreco, L_DescricaoTabela})
        w->setVisible(tabela);
    Ed_TabelaPreco->setText(QStringLiteral("0"));
}

// The chosen number is put in the field and then passed through Ed_TabelaPrecoExit, so that a
// picked table meets the same check as a typed one. Leaving the search without a choice changes
// nothing.
void EfdWriterForm::Btn_TabelaPrecoClick()
{
    Ed_TabelaPreco->setFocus();
    const db::Value escolhida =
        framework::F_PesquisaGlobal5->Open(sqlOf("Q_PesquisaTabelaPreco"), 1, 2, 3, framework::pgWordSearch);
    if (escolhida.isNull())
        return;
    Ed_TabelaPreco->setText(QString::fromStdString(escolhida.toString()));
    Ed_TabelaPrecoExit();
}

// Turns the typed table number into the sequence AbreConsultaInventario binds. Empty and "0" mean
// no table and are accepted without a lookup.
void EfdWriterForm::Ed_TabelaPrecoExit()
{
    const QString texto = Ed_TabelaPreco->text().trimmed();
    if (texto.isEmpty() || texto == QStringLiteral("0")) {
        L_DescricaoTabela->setText(QStringLiteral("<Nenhuma>"));
        Ed_TabelaPreco->setText(QStringLiteral("0"));
        return;
    }
    bool numero = false;
    // Text that is not a whole number, such as "12a", skips the lookups; the description then
    // stays null and the text is refused like an unknown table.
    const qlonglong tabela = texto.toLongLong(&numero);
    db::Value descricao;
    db::Value sequencial;
    if (numero) {
        descricao = framework::BuscaValor("KELVO_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA", "CANCELADO = 0",
                                          db::Value(static_cast<std::int64_t>(tabela)));
        sequencial = framework::BuscaValor("KELVO_VEN.TABELA_PRECO", "SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA",
                                           "CANCELADO = 0", db::Value(static_cast<std::int64_t>(tabela)));
    }
    // The description decides whether the table exists, so a table registered with an empty
    // description is refused as well. Cancelled tables were already left out by the lookup's
    // condition.
    if (descricao.isNull() || descricao.toString().empty()) {
        ui::Dialogs::instance().error(QStringLiteral("Tabela de Preço não cadastrada ou está cancelada!"));
        Ed_TabelaPreco->clear();
        Ed_TabelaPreco->setFocus();
        // The exception also stops whatever handler called this one, so nothing goes on with a
        // refused table.
        throw ui::Abort();
    }
    L_DescricaoTabela->setText(QString::fromStdString(descricao.toString()));
    nSeq_TabelaPreco = sequencial.toDouble();
}

void EfdWriterForm::Ed_TabelaPrecoKeyDown(int key)
{
    if (key == Qt::Key_F3)
        Btn_TabelaPrecoClick();
}

// The search is limited to the accounts of the writer's company. As with the price table, the
// choice goes through the exit handler, which is where vconta_contabil is set.
void EfdWriterForm::b_conta_contabilClick()
{
    DBEdtConta->setFocus();
    const db::Value escolhida =
        framework::F_PesquisaGlobal5->Open(sqlOf("Q_PesquisaContaContabil"), 1, 2, 3, framework::pgWordSearch,
                                           "Conta Contábil", {{"codigo_empresa", db::Value(v_CodigoEmpresa)}});
    if (escolhida.isNull())
        return;
    DBEdtConta->setText(QString::fromStdString(escolhida.toString()));
    DBEdtContaExit();
}

void EfdWriterForm::DBEdtContaExit()
{
    const QString texto = DBEdtConta->text().trimmed();
    if (texto.isEmpty() || texto == QStringLiteral("0"))
        return;
    db::Statement q(connection(), sqlOf("Q_BuscaContaContabil"));
    q.bind("codigo_empresa", db::Value(v_CodigoEmpresa));
    q.bind("conta", db::Value(texto.toStdString()));
    // The query finds no row for an account that is unknown, inactive or of another company, and
    // one warning serves the three cases.
    if (!q.execute()) {
        ui::Dialogs::instance().warning(QStringLiteral(
            "Conta Contábil inexistente, inativa ou não pertence à empresa selecionada! Por favor, verifique!"));
        DBEdtConta->clear();
        throw ui::Abort();
    }
    // The first column is the account getContaContabil hands out; the second is only shown beside
    // the field.
    vconta_contabil = q.value(0);
    lblContaContabil->setText(QString::fromStdString(q.value(1).toString()));
}

void EfdWriterForm::DBEdtContaKeyDown(int key)
{
    if (key == Qt::Key_F3)
        b_conta_contabilClick();
}

// The row must be in edit state before the code is set, because the lookup that follows the change
// ignores a row that is not being edited. That lookup, attached in Q_InventarioEFDAfterOpen, fills
// in description and unit.
void EfdWriterForm::cxGrid1DBTableView1COD_ITEMPropertiesButtonClick()
{
    const db::Value escolhido = framework::F_PesquisaGlobal5->Open(sqlOf("Q_PesquisaItem"), 1, 2, 3, framework::pgWordSearch);
    if (escolhido.isNull())
        return;
    if (!Q_InventarioEFD.isEditing())
        Q_InventarioEFD.edit();
    Q_InventarioEFD.fieldByName("COD_ITEM").setValue(escolhido);
}

// An unknown item warns but does not abort: the typed code stays in the row, and description and
// unit are cleared so that those of the previous item do not remain beside it.
void EfdWriterForm::cxGrid1DBTableView1COD_ITEMPropertiesValidate(const db::Value& valor)
{
    if (!Q_InventarioEFD.isEditing())
        return;
    db::Statement q(connection(), sqlOf("Q_BuscaItem"));
    q.bind("codigo", valor.isNull() ? db::Value() : db::Value(valor.toString()));
    if (q.execute()) {
        Q_InventarioEFD.fieldByName("DESCRICAO").setValue(q.value(0));
        Q_InventarioEFD.fieldByName("UNID").setValue(q.value(1));
        return;
    }
    Q_InventarioEFD.fieldByName("DESCRICAO").clear();
    Q_InventarioEFD.fieldByName("UNID").clear();
    ui::Dialogs::instance().warning(QStringLiteral("Item não cadastrado!"));
}

// Quantity times unit value, for example 2.5 × 1.2345 = 3.08625, which scales to 308.625, rounds
// to 309 and is stored as 3.09. If either factor is null the total is null rather than zero.
void EfdWriterForm::recalculaItem()
{
    const db::Value qtd = Q_InventarioEFD.fieldByName("QTD").value();
    const db::Value unitario = Q_InventarioEFD.fieldByName("VL_UNIT").value();
    // The product at the column's two decimals, as the row stores it: a row that kept more than
    // it stored would read as changed by another session when deleted or changed again.
    Q_InventarioEFD.fieldByName("VL_ITEM").setValue(
        qtd.isNull() || unitario.isNull() ? db::Value()
                                          : db::Value(std::round(qtd.toDouble() * unitario.toDouble() * 100.0) / 100.0));
}

// The new value is not used as passed: recalculaItem reads both factors from the row. It writes
// VL_ITEM, which has no change handler here, so the recalculation does not set itself off again.
void EfdWriterForm::cxGrid1DBTableView1QTDPropertiesValidate(const db::Value& /*valor*/)
{
    if (!Q_InventarioEFD.isEditing())
        Q_InventarioEFD.edit();
    recalculaItem();
}

void EfdWriterForm::cxGrid1DBTableView1VL_UNITPropertiesValidate(const db::Value& /*valor*/)
{
    if (!Q_InventarioEFD.isEditing())
        Q_InventarioEFD.edit();
    recalculaItem();
}

// Choosing another inclusion option closes the query, so it may have to be opened before a row can
// be inserted. The key of the new row comes from Q_InventarioEFDAfterInsert.
void EfdWriterForm::b_AdicionaProdutoClick()
{
    if (!Q_InventarioEFD.active())
        reabreInventarioEFD();
    Q_InventarioEFD.insert();
    cxGrid1DBTableView1->setFocus();
}

// The question comes first because a deletion is written to the database at once, through
// Q_InventarioEFDAfterDelete.
void EfdWriterForm::b_ExcluiProdutoClick()
{
    if (!Q_InventarioEFD.active() || Q_InventarioEFD.isEmpty())
        return;
    if (ui::Dialogs::instance().confirm(QStringLiteral("Deseja excluir registro?")) != ui::mrYes)
        return;
    Q_InventarioEFD.deleteRecord();
}

// The menu entry follows the button's state, so it has no effect until a load has enabled adding.
void EfdWriterForm::Adiciona3Click()
{
    if (b_AdicionaProduto->isEnabled())
        b_AdicionaProdutoClick();
}

// Visibility is tested as well because SpeedButton1Click enables the buttons even where
// CheckBox2Click has hidden them, from the block-K start on.
void EfdWriterForm::Exclui3Click()
{
    // Only while the button can be used: a disabled button deletes nothing.
    if (b_ExcluiProduto->isVisible() && b_ExcluiProduto->isEnabled())
        b_ExcluiProdutoClick();
}

// Sets up the fields after an open: display formats, write access and the handlers that keep
// dependent columns in step with an edit.
void EfdWriterForm::Q_InventarioEFDAfterOpen()
{
    Q_InventarioEFD.fieldByName("QTD").setDisplayFormat(",0.000");
    Q_InventarioEFD.fieldByName("VL_UNIT").setDisplayFormat(",0.000000");
    Q_InventarioEFD.fieldByName("VL_ITEM").setDisplayFormat(",0.00");
    // Description and unit must be writable because the item lookup sets them in the row.
    for (const char* f : {"DESCRICAO", "UNID", "TIPO", "NOME_ENTIDADE_TERCEIRO"})
        Q_InventarioEFD.fieldByName(f).setReadOnly(false);
    // The handlers capture the form, which owns the query as a member, so the form is there for as
    // long as these fields are.
    Q_InventarioEFD.fieldByName("COD_ITEM").onChange = [this](db::Field& f) {
        cxGrid1DBTableView1COD_ITEMPropertiesValidate(f.value());
    };
    Q_InventarioEFD.fieldByName("QTD").onChange = [this](db::Field& f) {
        cxGrid1DBTableView1QTDPropertiesValidate(f.value());
    };
    Q_InventarioEFD.fieldByName("VL_UNIT").onChange = [this](db::Field& f) {
        cxGrid1DBTableView1VL_UNITPropertiesValidate(f.value());
    };
}

// Gives a new row its id and the same company, period and base date that reabreInventarioEFD
// filters by. A row with other values would vanish from the grid at the next opening.
void EfdWriterForm::Q_InventarioEFDAfterInsert()
{
    Q_InventarioEFD.fieldByName("ID_INVENTARIO_EFD").setValue(db::Value(framework::GeraSequencial("kelvo_fis.sq_inventario_efd")));
    Q_InventarioEFD.fieldByName("EMPRESA").setValue(db::Value(std::to_string(v_CodigoEmpresa)));
    Q_InventarioEFD.fieldByName("DATA_INICIAL").setValue(db::Value(v_DataInicial));
    Q_InventarioEFD.fieldByName("DATA_FINAL").setValue(db::Value(v_DataFinal));
    Q_InventarioEFD.fieldByName("DATA_BASE").setValue(db::Value(fromQDate(cxdDataBase->date())));
}

// Writes the pending change in a transaction of its own. The query's changes are marked as done
// only after the database commit, so a failed write does not pass for a stored one.
void EfdWriterForm::Q_InventarioEFDAfterPost()
{
    db::Transaction tx(connection());
    Q_InventarioEFD.applyUpdates();
    tx.commit();
    Q_InventarioEFD.commitUpdates();
}

// A deletion is a pending change like an edit, so it takes the same route to the database.
void EfdWriterForm::Q_InventarioEFDAfterDelete()
{
    Q_InventarioEFDAfterPost();
}

} // namespace efd
