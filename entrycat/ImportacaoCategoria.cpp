/*
 * Builds and drives the four code maps of the XML import, one tab page for each row of a constant
 * table that supplies SQL names, fields, sequence, buttons and menu entries. The queries, update
 * objects and widgets are members of the category detail; this class wires them and keeps a
 * reference to it. A button click passes the change check, gets a pair dialog for the right map
 * and hands it that map's query. The query's hooks then fill the keys of a new row and, before a
 * post, copy vCodigo_De and vCodigo_Para of the detail into it, so both must be set by then.
 */
#include "entrycat/ImportacaoCategoria.h"

#include "db/SqlSet.h"
#include "entrycat/AdicionaDEPARA.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "entrycat/DetalheComum.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBCheckBox.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace entrycat {

using namespace comum;

namespace {

const db::SqlSet& sqls()
{
    return db::SqlSet::get("entrycat");
}

// Describes one map. consulta names the select text, while atualizacao is a stem to which _Insert,
// _Modify and _Delete are appended. sequencia feeds the key field chave, de and para are the two
// code fields of the row, and menu holds the entries in the order add, modify, delete.
struct DefinicaoMapa {
    const char* pagina;
    const char* consulta;
    const char* atualizacao;
    const char* sequencia;
    const char* chave;
    const char* de;
    const char* descricaoDe;
    const char* para;
    const char* descricaoPara;
    const char* adiciona;
    const char* modifica;
    const char* exclui;
    const char* menu[3];
    const char* textoExclui;
};

// The order of the rows is a contract: definicao uses the number of the enum value as index, and
// constroiImportacao pairs row i with entry i of its own array. A new map needs a row here, an
// entry there and higher loop limits.
const DefinicaoMapa kMapas[] = {
    {"CFOP", "q_NatOperacao", "upd_NatOperacao", "KELVO_MAT.SQ_DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO",
     "CODIGO_NATUREZA_OPERACAO_DE", "NOME", "CODIGO_NATUREZA_OPERACAO_PARA", "NOME_1", "b_Adiciona_NatOp",
     "b_Modifica_NatOp", "b_Exclui_NatOp", {"Inserir1", "Alterar1", "Esclui1"}, "Esclui"},
    {"CST ICMS", "q_CSTICMS", "upd_CSTICMS", "KELVO_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST", "CODIGO_ST_DE",
     "DESCRICAO_DE", "CODIGO_ST_PARA", "DESCRICAO_PARA", "b_Adiciona_CstIcms", "b_Modifica_CstIcms",
     "b_Exclui_CstIcms", {"Adiciona2", "Modifica2", "Exclui2"}, "Exclui"},
    {"CST IPI", "q_CSTIPI", "Upd_CSTIPI", "KELVO_MAT.SQ_DEPARA_ST_IPI", "ID_DEPARA_ST_IPI", "CODIGO_SITUACAO_IPI_DE",
     "DESCRICAO_DE", "CODIGO_SITUACAO_IPI_PARA", "DESCRICAO_PARA", "b_Adiciona_CstIpi", "b_Modifica_CstIpi",
     "b_Exclui_CstIpi", {"Adiciona3", "Modifica3", "Exclui3"}, "Exclui"},
    {"CST PIS/COFINS", "q_CstPisCofins", "upd_CstPisCofins", "KELVO_MAT.SQ_DEPARA_ST_PIS_COFINS",
     "ID_DEPARA_ST_PIS_COFINS", "CODIGO_ST_PIS_COFINS_DE", "DESCRICAO_DE", "CODIGO_ST_PIS_COFINS_PARA",
     "DESCRICAO_PARA", "b_Adiciona_CstPisCofins", "b_Modifica_CstPisCofins", "b_exclui_CstPisCofins",
     {"Adiciona4", "Modifica4", "Exclui4"}, "Exclui"},
};

// The value goes straight into the array as an index, so m must be one of the four maps.
const DefinicaoMapa& definicao(TF_Categoria_Nota_Entrada_Detalhe::Mapa m)
{
    return kMapas[static_cast<int>(m)];
}

// The pointer is shared by all maps, and dialogoPara takes null as the sign to build a new dialog,
// so it must be reset together with the delete.
void liberaDialogo()
{
    delete F_AdicionaDEPARA;
    F_AdicionaDEPARA = nullptr;
}

} // namespace

// The detail is also the QObject parent, which ties the life of this object to the form it refers
// to.
ImportacaoCategoria::ImportacaoCategoria(TF_Categoria_Nota_Entrada_Detalhe& detalhe) : QObject(&detalhe), d_(detalhe) {}

QString ImportacaoCategoria::nomeMapa(Mapa m)
{
    return QString::fromUtf8(definicao(m).pagina);
}

void ImportacaoCategoria::constroiImportacao()
{
    // Matched by position with kMapas: index 1 takes the CST ICMS update object and data source
    // here and the CST ICMS names there. A swap in just one of the two would write one map's rows
    // with another map's statements.
    const std::pair<db::UpdateSql*, db::DataSource*> objetos[] = {
        {&d_.upd_NatOperacao, &d_.DS_NatOperacao},
        {&d_.upd_CSTICMS, &d_.DS_CSTICMS},
        {&d_.Upd_CSTIPI, &d_.DS_CSTIPI},
        {&d_.upd_CstPisCofins, &d_.DS_CstPisCofins},
    };
    // The cast is unchecked, so the tab must already carry a QVBoxLayout when this runs.
    auto* layout = static_cast<QVBoxLayout*>(d_.TabImportacaoXML->layout());
    d_.PageControlXML = ui::make<QTabWidget>(d_.TabImportacaoXML, "PageControlXML");
    layout->addWidget(d_.PageControlXML);
    for (int i = 0; i < 4; ++i) {
        const Mapa m = static_cast<Mapa>(i);
        const DefinicaoMapa& d = kMapas[i];
        db::Query& q = d_.consultaMapa(m);
        db::UpdateSql& u = *objetos[i].first;
        q.setSql(sqls().text(d.consulta));
        // With cached updates a posted pair waits in the query's cache, and no method of this
        // class applies it.
        q.setCachedUpdates(true);
        q.setUpdateObject(&u);
        const std::string n(d.atualizacao);
        u.setInsertSql(sqls().text(n + "_Insert"));
        u.setModifySql(sqls().text(n + "_Modify"));
        u.setDeleteSql(sqls().text(n + "_Delete"));
        // m is captured by value because it is a local of the loop, while the hooks run long after
        // the loop has ended.
        q.onNewRecord = [this, m](db::Query&) { mapaNovoRegistro(m); };
        q.beforePost = [this, m](db::Query&) { mapaBeforePost(m); };
        // The change check sits on the dataset too, so an insert, edit or delete that does not
        // start from the three buttons is stopped as well.
        q.beforeInsert = [this](db::Query&) { d_.exigeAlteracao(); };
        q.beforeEdit = [this](db::Query&) { d_.exigeAlteracao(); };
        q.beforeDelete = [this](db::Query&) { d_.exigeAlteracao(); };

        TF_Categoria_Nota_Entrada_Detalhe::PaginaMapa& p = d_.paginas[i];
        p.pagina = ui::addTabSheet(d_.PageControlXML, (std::string("TabMapa") + std::to_string(i)).c_str(),
                                   QString::fromUtf8(d.pagina));
        auto* v = new QVBoxLayout(p.pagina);
        auto* barra = new QHBoxLayout;
        p.adiciona = ui::makeSpeedButton(p.pagina, d.adiciona, QStringLiteral("Adiciona"));
        p.modifica = ui::makeSpeedButton(p.pagina, d.modifica, QStringLiteral("Modifica"));
        p.exclui = ui::makeSpeedButton(p.pagina, d.exclui, QStringLiteral("Exclui"));
        for (QToolButton* b : {p.adiciona, p.modifica, p.exclui})
            barra->addWidget(b);
        barra->addStretch(1);
        v->addLayout(barra);
        p.grid = ui::make<ui::DataGrid>(p.pagina, (std::string("grdMapa") + std::to_string(i)).c_str());
        p.grid->setDataSource(objetos[i].second);
        p.grid->addColumn(ui::GridColumn(QString::fromUtf8(d.de), QStringLiteral("DE"), 60));
        p.grid->addColumn(ui::GridColumn(QString::fromUtf8(d.descricaoDe), QStringLiteral("Descrição"), 260));
        p.grid->addColumn(ui::GridColumn(QString::fromUtf8(d.para), QStringLiteral("PARA"), 60));
        p.grid->addColumn(ui::GridColumn(QString::fromUtf8(d.descricaoPara), QStringLiteral("Descrição"), 260));
        // Pairs are not typed into the grid: a post takes its codes from the detail's text
        // members, which a cell editor would not set.
        p.grid->setReadOnly(true);
        v->addWidget(p.grid, 1);

        p.menu = ui::makePopupMenu(p.grid, (std::string("PopupMapa") + std::to_string(i)).c_str());
        QAction* adiciona = ui::addMenuItem(p.menu, d.menu[0], QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
        QAction* modifica = ui::addMenuItem(p.menu, d.menu[1], QStringLiteral("Modifica"), QKeySequence(Qt::Key_Return));
        QAction* exclui = ui::addMenuItem(p.menu, d.menu[2], QString::fromUtf8(d.textoExclui),
                                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
        ui::attachPopupMenu(p.grid, p.menu);
        ui::clickButtonOn(adiciona, p.adiciona);
        ui::clickButtonOn(modifica, p.modifica);
        ui::clickButtonOn(exclui, p.exclui);
        ui::onClick(p.adiciona, &d_, [this, m] { adicionaPar(m); });
        ui::onClick(p.modifica, &d_, [this, m] { modificaPar(m); });
        ui::onClick(p.exclui, &d_, [this, m] { excluiPar(m); });
        // The double click presses the button instead of calling modificaPar, so a disabled button
        // blocks it too. The pointer is copied because p is a reference local to this pass of the
        // loop.
        QToolButton* botaoModifica = p.modifica;
        QObject::connect(p.grid, &QAbstractItemView::doubleClicked, botaoModifica, [botaoModifica] { botaoModifica->click(); });
    }
}

void ImportacaoCategoria::mostraImportacao()
{
    for (int i = 0; i < 4; ++i)
        d_.reabre(d_.consultaMapa(static_cast<Mapa>(i)));
    d_.reabre(d_.qryCategoriaEntradaUsuario);
}

// Gives a fresh row its link to the category and its own key. The category's key must exist by
// now, which is why adicionaPar returns early when it is null.
void ImportacaoCategoria::mapaNovoRegistro(Mapa m)
{
    const DefinicaoMapa& d = definicao(m);
    db::Query& q = d_.consultaMapa(m);
    q.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA")
        .setValue(d_.tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").value());
    q.fieldByName(d.chave).setValue(db::Value(framework::GeraSequencial(d.sequencia)));
}

// Last gate before a pair is posted. The codes are taken from the detail, not from the row, and
// each refusal shows its message and throws Abort, which stops the post.
void ImportacaoCategoria::mapaBeforePost(Mapa m)
{
    d_.exigeAlteracao();
    if (QString::fromStdString(d_.vCodigo_De).isEmpty()) {
        informa(QStringLiteral("Código DE deve ser informado."), kInformacao);
        throw ui::Abort();
    }
    if (QString::fromStdString(d_.vCodigo_Para).isEmpty()) {
        informa(QStringLiteral("Código PARA deve ser informado."), kInformacao);
        throw ui::Abort();
    }
    const DefinicaoMapa& d = definicao(m);
    db::Query& q = d_.consultaMapa(m);
    // Converts by map. A CFOP must be a whole number: " 1102 " becomes 1102, while "1.102" is
    // refused. The CST ICMS code stays exactly as given, and the other two are trimmed but remain
    // text, so "01 " is stored as "01" with its leading zero.
    const auto valor = [m](const std::string& codigo) -> db::Value {
        const QString texto = QString::fromStdString(codigo);
        switch (m) {
        case Mapa::CFOP: {
            bool inteiro = false;
            const qlonglong n = texto.trimmed().toLongLong(&inteiro);
            if (!inteiro) {
                informa(QStringLiteral("Natureza de operação não cadastrada."), kInformacao);
                throw ui::Abort();
            }
            return db::Value(static_cast<std::int64_t>(n));
        }
        case Mapa::CSTICMS:
            return db::Value(codigo);
        case Mapa::CSTIPI:
        case Mapa::CSTPisCofins:
            break;
        }
        return db::Value(texto.trimmed().toStdString());
    };
    q.fieldByName(d.de).setValue(valor(d_.vCodigo_De));
    q.fieldByName(d.para).setValue(valor(d_.vCodigo_Para));
}

// On return the shared dialog exists and belongs to map m, which the callers rely on. Dialogs are
// told apart by the page caption, so the captions in kMapas must differ. It has no parent widget,
// hence the guards in the callers that delete it.
void ImportacaoCategoria::dialogoPara(Mapa m)
{
    // A dialog left over from another map would check the codes against that map's table.
    if (F_AdicionaDEPARA && F_AdicionaDEPARA->vNomeTabela != nomeMapa(m))
        liberaDialogo();
    if (!F_AdicionaDEPARA)
        F_AdicionaDEPARA = new TF_AdicionaDEPARA(nullptr, nomeMapa(m));
}

void ImportacaoCategoria::adicionaPar(Mapa m)
{
    d_.exigeAlteracao();
    if (!d_.editando() || d_.tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").isNull())
        return;
    // The category is saved before the pair that carries its key, and then taken back into editing
    // so the user can go on.
    d_.Grava();
    d_.Altera();
    dialogoPara(m);
    // Frees the dialog on every way out, also when NovoRegistro throws. It is declared after
    // dialogoPara, once there is something to free.
    struct Libera {
        ~Libera() { liberaDialogo(); }
    } libera;
    F_AdicionaDEPARA->NovoRegistro(d_.consultaMapa(m));
}

void ImportacaoCategoria::modificaPar(Mapa m)
{
    d_.exigeAlteracao();
    db::Query& q = d_.consultaMapa(m);
    if (!d_.editando() || d_.tabela().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").isNull() || !q.active() || q.isEmpty())
        return;
    const DefinicaoMapa& d = definicao(m);
    dialogoPara(m);
    struct Libera {
        ~Libera() { liberaDialogo(); }
    } libera;
    TF_AdicionaDEPARA& f = *F_AdicionaDEPARA;
    f.edt_CodigoDE->setText(QString::fromStdString(q.fieldByName(d.de).asString()));
    f.edt_CodigoPara->setText(QString::fromStdString(q.fieldByName(d.para).asString()));
    // setText does not make an edit lose the focus, so the exit handlers are called by hand for
    // both codes. For PIS/COFINS the PARA handler runs first, for the other maps the DE handler;
    // keep each order.
    if (m == Mapa::CSTPisCofins) {
        ui::guarded(&f, [&] { f.edt_CodigoParaExit(); });
        ui::guarded(&f, [&] { f.edt_CodigoDEExit(); });
    } else {
        ui::guarded(&f, [&] { f.edt_CodigoDEExit(); });
        ui::guarded(&f, [&] { f.edt_CodigoParaExit(); });
    }
    f.AlteraRegistro(q);
}

// Deleting also goes through the dialog class, as ExcluiRegistro is its method, so the dialog is
// built here although no code is loaded into it.
void ImportacaoCategoria::excluiPar(Mapa m)
{
    d_.exigeAlteracao();
    db::Query& q = d_.consultaMapa(m);
    if (!q.active() || q.isEmpty())
        return;
    dialogoPara(m);
    struct Libera {
        ~Libera() { liberaDialogo(); }
    } libera;
    F_AdicionaDEPARA->ExcluiRegistro(q, true);
}

} // namespace entrycat
