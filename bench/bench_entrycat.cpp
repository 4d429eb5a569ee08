// The category forms over 10,000 categories with a realistic mix of options and every referenced
// row: the list's show, a title-click sort and a "Contendo" filter on DESCRICAO, the detail's show
// and save of an existing category, and the pre-render of the category listing. Then one category
// with full child lists (300 pairs in each XML-import map, 27 state exceptions, 81 adjustments by
// state, 10 freight natures, 200 listed users among 5,000 database users of whom 4,000 hold the
// suite's role): the detail's show with every child list reopened, the users search opening its
// list, a pair added through the code-pair dialog and an adjustment posted. Each figure is printed
// beside its bound for a 2-core machine.

#include "database/Schema.h"
#include "database/demo/DemoData.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "entrycat/AdicionaDEPARA.h"
#include "entrycat/Categoria_Nota_Entrada.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "entrycat/Listagem.h"
#include "framework/GlobalForms.h"
#include "framework/TF_PesquisaGlobal.h"
#include "ui/DataGrid.h"
#include "ui/ModuleApplication.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The rows get the keys 1000 to 10999, the loop index plus 1000, and kCheia picks one of them.
constexpr int kCategorias = 10000;

// Runs f once, with no warm-up or repetition, so first-use costs are part of the figure. The
// steady clock keeps a change of the system time out of it.
double mede(const std::function<void()>& f)
{
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
}

// A time equal to the bound still passes. The verdict is returned rather than acted on, so main
// can go on measuring after a miss.
bool mostra(const char* o_que, double ms, double limite)
{
    std::printf("%-62s %9.1f ms  (bound %6.0f ms)  %s\n", o_que, ms, limite, ms <= limite ? "ok" : "OVER");
    return ms <= limite;
}

// Fills the list in one transaction. The rows need no random source: each value follows from the
// index, so every run works on the same data.
void categorias(db::Connection& conn)
{
    db::Transaction t(conn);
    const char* descricoes[] = {"COMPRA PARA REVENDA", "USO E CONSUMO", "ATIVO IMOBILIZADO", "FRETE SOBRE COMPRAS",
                                "SERVICOS TOMADOS", "DEVOLUCAO DE VENDA", "ENERGIA ELETRICA", "IMPORTACAO"};
    for (int i = 0; i < kCategorias; ++i) {
        // One remainder picks the description and the options that go with it. For i = 5 the row
        // is "DEVOLUCAO DE VENDA 5" with MOV 5, DEV 1, IMP 1 and CANC 51. For i = 3 it is a
        // freight row with FRETE 1, MOV 4, CONTA 6 and OBJ 40. Types other than 5 bind an empty
        // value to CANC.
        const int tipo = i % 8;
        conn.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
                     "CODIGO_TIPO_MOVIMENTACAO, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO, SEQUENCIAL_ESPECIE_TITULO, "
                     "SERVICOS, FRETE, ESTOQUE, DEVOLUCAO, EMPRESTIMO, LIVRO_FISCAL, ID_MODELO_DOCUMENTO_EFD, "
                     "CREDITA_ICMS, IMPRIME_NOTA_DEVOLUCAO, TIPO_MOVIMENTACAO_CANCELAMENTO, FORMA_PGTO_SEFAZ, "
                     "ATUALIZA_ESTOQUE_ENTRADA, TIPO_DEVOLUCAO, OBRIGATORIO_TITULO_PAGAR, REGISTRO_50, "
                     "CODIGO_MOTIVO_DESONERACAO_ICMS, ID_LAYOUT_NOTA_FISCAL, ID_MODALIDADE_TRANSPORTE) "
                     "VALUES (:ID, :D, 1, :MOV, :CONTA, :OBJ, 1, :SERV, :FRETE, :EST, :DEV, 0, 1, 9, 1, :IMP, :CANC, "
                     "'15', 'N', 'V', :TIT, 1, 9, 1, 1)",
                     {{"ID", db::Value(1000 + i)},
                      {"D", db::Value(std::string(descricoes[tipo]) + " " + std::to_string(i))},
                      {"MOV", db::Value(tipo == 5 ? 5 : 1 + tipo % 4)},
                      {"CONTA", db::Value(3 + i % 7)},
                      {"OBJ", db::Value(10 * (1 + i % 4))},
                      {"SERV", db::Value(tipo == 4 ? 1 : 0)},
                      {"FRETE", db::Value(tipo == 3 ? 1 : 0)},
                      {"EST", db::Value(tipo < 3 ? 1 : 0)},
                      {"DEV", db::Value(tipo == 5 ? 1 : 0)},
                      {"IMP", db::Value(tipo == 5 ? 1 : 0)},
                      {"CANC", tipo == 5 ? db::Value(51) : db::Value()},
                      {"TIT", db::Value(i % 3)}});
    }
    t.commit();
}

// Key 5321, the row of index 4321. Its type is 4321 % 8 = 1, so categorias wrote it as "USO E
// CONSUMO 4321". The offset has to stay below kCategorias, or the child rows would belong to no
// generated category.
constexpr int kCheia = 1000 + 4321; // the category with full child lists

// Two characters of [0-9A-Z] for code i (the IPI codes are two characters long).
std::string dois(int i)
{
    // The code is i as a two-digit base-36 number: 400 gives "B4" (11 and 4) and 699 gives "JF"
    // (19 and 15). Codes are distinct for i from 0 to 1295 and repeat after that.
    const char* d = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {d[(i / 36) % 36], d[i % 36]};
}

// Gives category kCheia its child rows, so categorias must have run before. The lookup rows the
// children name are created here too, all in one transaction.
void filhos(db::Connection& conn)
{
    db::Transaction t(conn);
    const auto exec = [&](const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& p) {
        conn.execute(sql, p);
    };
    using V = db::Value;
    const V cat(kCheia);
    // Each pass adds one code to each of four lookup tables and one pair to each of four maps. The
    // codes run from 7000 to 7299 for natures, 500 to 799 for ICMS, "B4" to "JF" for IPI and 100
    // to 399 for PIS.
    for (int i = 0; i < 300; ++i) {
        const std::string icms = std::to_string(500 + i), ipi = dois(400 + i), pis = std::to_string(100 + i);
        // The target is the next code, wrapping at 300: 500 maps to 501 and 799 maps back to 500.
        // No code maps to itself, and each target is one of the codes made in this loop.
        const std::string icms2 = std::to_string(500 + (i + 1) % 300), ipi2 = dois(400 + (i + 1) % 300),
                          pis2 = std::to_string(100 + (i + 1) % 300);
        exec("INSERT INTO KELVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES (:C, :N)",
             {{"C", V(7000 + i)}, {"N", V("NATUREZA " + icms)}});
        exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA VALUES (:C, :N)", {{"C", V(icms)}, {"N", V("CST ICMS " + icms)}});
        exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA_IPI VALUES (:C, :N)", {{"C", V(ipi)}, {"N", V("CST IPI " + ipi)}});
        exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS VALUES (:C, :N)", {{"C", V(pis)}, {"N", V("CST PIS " + pis)}});
        exec("INSERT INTO KELVO_MAT.DEPARA_NATUREZA_OPERACAO VALUES (:I, :C, :D, :P)",
             {{"I", V(100000 + i)}, {"C", cat}, {"D", V(7000 + i)}, {"P", V(7000 + (i + 1) % 300)}});
        exec("INSERT INTO KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA VALUES (:I, :C, :D, :P)",
             {{"I", V(100000 + i)}, {"C", cat}, {"D", V(icms)}, {"P", V(icms2)}});
        exec("INSERT INTO KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI VALUES (:I, :C, :D, :P)",
             {{"I", V(100000 + i)}, {"C", cat}, {"D", V(ipi)}, {"P", V(ipi2)}});
        exec("INSERT INTO KELVO_MAT.DEPARA_ST_PIS_COFINS VALUES (:I, :C, :D, :P)",
             {{"I", V(100000 + i)}, {"C", cat}, {"D", V(pis)}, {"P", V(pis2)}});
    }
    // categorias gave this row FRETE 0, since its type is 1, and left the other two columns out of
    // its insert, so all three are raised here.
    exec("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET PERMITIR_TRANSP_INTERESTADUAL = 1, FRETE = 1, "
         "UTILIZA_PERMISSAO_USUARIO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C",
         {{"C", cat}});
    // The 81 adjustments below point to history 9001. History 9002 differs in EXTRA_APURACAO and
    // is kept for the adjustment that main posts at the end.
    exec("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO, ESTORNO, EXTRA_APURACAO) "
         "VALUES (9001, 'AJUSTE', 'C', 0, 0)", {});
    exec("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO, ESTORNO, EXTRA_APURACAO) "
         "VALUES (9002, 'ENERGIA', 'C', 0, 1)", {});
    // No connection is named here, so the query depends on main having made its database the
    // default one.
    db::Query estados;
    estados.setSql("SELECT UF FROM KELVO_MAT.ESTADO ORDER BY UF");
    estados.open();
    std::vector<std::string> ufs;
    // The cap keeps the exceptions at 27 and the adjustments at 81 even if the table holds more
    // rows.
    for (; !estados.eof() && ufs.size() < 27; estados.next())
        ufs.push_back(estados.field(0).asString());
    estados.close();
    // One counter serves both tables and is raised before use. Each state takes four numbers: the
    // first has its exception at 100001 and its adjustments at 100002 to 100004, and the second
    // starts at 100005.
    int id = 100000;
    for (const std::string& uf : ufs) {
        exec("INSERT INTO KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP VALUES (:I, :C, :U)", {{"I", V(++id)}, {"C", cat}, {"U", V(uf)}});
        for (const char* f : {"CP", "D", "CO"})
            exec("INSERT INTO KELVO_MAT.CATEGORIA_AJUSTES_EFD VALUES (:I, :C, :F, :U, 'AJ01', 'AP01', 9001)",
                 {{"I", V(++id)}, {"C", cat}, {"F", V(f)}, {"U", V(uf)}});
    }
    // The remainder gives the natures 0 to 5 and then 0 to 3 again, so four of them appear twice.
    for (int i = 0; i < 10; ++i)
        exec("INSERT INTO KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE VALUES (:I, :C, 13, '50', :N)",
             {{"I", V(100000 + i)}, {"C", cat}, {"N", V(i % 6)}});
    // The groups are nested: the first 200 users are listed and hold the role, the next 3,800 hold
    // it without being listed, and the last 1,000 have neither. Starting the names at 10000 keeps
    // them all the same length, so their text order is their numeric order.
    for (int i = 0; i < 5000; ++i) {
        const std::string nome = "USUARIO" + std::to_string(10000 + i);
        exec("INSERT INTO SYS.USER$ (USER#, NAME, TYPE#) VALUES (:N, :M, 1)", {{"N", V(1000 + i)}, {"M", V(nome)}});
        if (i < 4000)
            exec("INSERT INTO SYS.SYSAUTH$ (GRANTEE#, PRIVILEGE#) VALUES (:N, 100)", {{"N", V(1000 + i)}});
        if (i < 200)
            exec("INSERT INTO KELVO_MAT.CATEGORIA_ENTRADA_USUARIO VALUES (:I, :M, :C)",
                 {{"I", V(100000 + i)}, {"M", V(nome)}, {"C", cat}});
    }
    t.commit();
}

} // namespace

// The steps share one database and one pair of forms, so their order matters: each starts from the
// state the last one left. The exit status is 0 only if every figure met its bound and every
// scripted dialog was opened.
int main(int argc, char** argv)
{
    // The last argument keeps a platform already set in the environment. Qt reads the variable
    // when the application object is built, so it has to be set first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::ScriptedDialogs dialogos([](const QString& f) { std::fprintf(stderr, "%s\n", f.toUtf8().constData()); });
    ui::DialogsScope escopo(dialogos);

    auto conn = database::openDatabase(":memory:");
    conn->setUser("KELVO_USER_DEMO");
    db::Database base("Data_Base");
    base.adoptHandle(conn);
    base.makeDefault();
    database::demo::fillDemoDatabase(*conn);
    categorias(*conn);
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", db::Value(1)}});
    // The search forms are built here, outside the timed spans, so the users search further down
    // is not charged for creating them.
    for (auto f : {framework::GlobalForm::PesquisaGlobal, framework::GlobalForm::PesquisaGlobal2,
                   framework::GlobalForm::PesquisaGlobal5})
        framework::CriaFormularioGlobal(f);

    // Results are joined with &=, which always evaluates its right side. With && a first miss
    // would keep the later lines from being printed.
    bool dentro = true;
    using entrycat::F_Categoria_Nota_Entrada;
    // No event loop runs here, so show alone would leave the painting pending. The grab draws the
    // grid at once and brings that cost into the figure.
    double ms = mede([&] {
        ui::ModuleApplication::instance().createForm(F_Categoria_Nota_Entrada);
        F_Categoria_Nota_Entrada->resize(1000, 600);
        F_Categoria_Nota_Entrada->show();
        F_Categoria_Nota_Entrada->DBGrid1->grab();
    });
    dentro &= mostra("list shown (restrictions, query, grid laid out and painted)", ms, 1000);
    auto& lista = *F_Categoria_Nota_Entrada;
    ms = mede([&] {
        lista.OnCliqueTitulo(lista.DBGrid1, 1);
        lista.DBGrid1->grab();
    });
    dentro &= mostra("title-click sort on \"Descrição\"", ms, 1000);
    ms = mede([&] {
        // The criterion is written straight into the field. Only descriptions of type 0 contain
        // REVENDA, so 1,250 of the 10,000 generated rows match.
        lista.ULTIMO_CRITERIO_Filtro = " \"DESCRICAO\" like '%REVENDA%'";
        lista.AplicaFiltro("");
        lista.DBGrid1->grab();
    });
    dentro &= mostra("\"Contendo\" filter on DESCRICAO (test statement and reopen)", ms, 1000);
    // The filter is lifted outside the timing because the next step goes to record 5000, which the
    // filtered list would not reach, and the listing at the end needs all the categories.
    lista.ULTIMO_CRITERIO_Filtro.clear();
    lista.AplicaFiltro("");

    auto& detalhe = *entrycat::F_Categoria_Nota_Entrada_Detalhe;
    db::Query& q = lista.Q_Categoria;
    q.setRecNo(5000);
    // The detail works on the list's own query, not on a copy, so an edit begun on q is the one
    // the detail shows and saves.
    detalhe.MainTable = &q;
    ms = mede([&] {
        q.edit();
        detalhe.show();
    });
    dentro &= mostra("detail shown for an existing category", ms, 150);
    ms = mede([&] {
        // A changed field gives the save a real modification to write.
        q.fieldByName("DESCRICAO").setValue(db::Value("COMPRA PARA REVENDA ALTERADA"));
        detalhe.Grava();
    });
    dentro &= mostra("detail saved (checks, post, apply, commit)", ms, 100);
    detalhe.hide();

    // The category with full child lists.
    filhos(*conn);
    // The list was read before filhos raised the flags of this category, so it is reopened to pick
    // them up. Reopening also loses the position, hence the locate.
    q.close();
    q.open();
    q.locate("SEQUENCIAL_CATEGORIA_ENTRADA", db::Value(kCheia));
    ms = mede([&] {
        q.edit();
        detalhe.show();
    });
    // The expected counts are 300 for each of the four maps, then 27, 81, 10 and 200. They are
    // printed for the reader and do not affect the exit status.
    std::printf("child lists: %d, %d, %d, %d pairs; %d states, %d adjustments, %d natures, %d users\n",
                detalhe.q_NatOperacao.recordCount(), detalhe.q_CSTICMS.recordCount(), detalhe.q_CSTIPI.recordCount(),
                detalhe.q_CstPisCofins.recordCount(), detalhe.Q_CategoriaExcecaoUfCfop.recordCount(),
                detalhe.Qr_Categoria_Ajustes_efd.recordCount(), detalhe.Q_CAT_ENTRADA_NAT_FRETE.recordCount(),
                detalhe.qryCategoriaEntradaUsuario.recordCount());
    dentro &= mostra("detail shown with every child list reopened", ms, 300);
    // With this variable set, each child query is timed alone to show where the time above goes.
    // These figures have no bound.
    if (getenv("BENCH_DETALHE"))
        for (db::Query* c : {&detalhe.q_NatOperacao, &detalhe.q_CSTICMS, &detalhe.q_CSTIPI, &detalhe.q_CstPisCofins,
                             &detalhe.Q_CategoriaExcecaoUfCfop, &detalhe.Qr_Categoria_Ajustes_efd,
                             &detalhe.Q_CAT_ENTRADA_NAT_FRETE, &detalhe.qryCategoriaEntradaUsuario}) {
            const double t = mede([&] {
                c->close();
                c->open();
                c->recordCount();
            });
            std::printf("  %s %.1f ms\n", c->name().c_str(), t);
        }
    int oferecidos = 0;
    // The answer has to be queued before the click, because the dialog opens inside it. The
    // handler reads the count while the dialog is up and cancels, so no user is added.
    dialogos.expectModal(QStringLiteral("F_PesquisaGlobal"), [&](QDialog& p) {
        oferecidos = static_cast<framework::TF_PesquisaGlobal&>(p).Query.recordCount();
        return ui::mrCancel;
    });
    ms = mede([&] { detalhe.btnAdicionaClick(); });
    std::printf("users offered: %d\n", oferecidos);
    dentro &= mostra("users search opening its list (the category saved first)", ms, 300);
    // Both codes lie within the 7000 to 7299 made by filhos. The pair is new, since 7010 was
    // mapped to 7011 there.
    dialogos.expectModal(QStringLiteral("F_AdicionaDEPARA"), [](QDialog& d) {
        auto& dlg = static_cast<entrycat::TF_AdicionaDEPARA&>(d);
        dlg.edt_CodigoDE->setText(QStringLiteral("7010"));
        dlg.edt_CodigoPara->setText(QStringLiteral("7200"));
        dlg.B_Grava->click();
        return ui::mrNone;
    });
    ms = mede([&] { detalhe.adicionaPar(entrycat::TF_Categoria_Nota_Entrada_Detalhe::Mapa::CFOP); });
    std::printf("CFOP pairs now: %d\n", detalhe.q_NatOperacao.recordCount());
    dentro &= mostra("pair added through the dialog (save, dialog, pair, map reopened)", ms, 150);
    db::Query& ajustes = detalhe.Qr_Categoria_Ajustes_efd;
    // The row is filled in outside the timing, so the figure covers the post alone. SP with
    // purpose EE matches no seeded row, as those use CP, D and CO.
    ajustes.insert();
    ajustes.fieldByName("UF").setValue(db::Value("SP"));
    ajustes.fieldByName("FINALIDADE").setValue(db::Value("EE"));
    ajustes.fieldByName("CODIGO_AJUSTE").setValue(db::Value("SP40090218"));
    ajustes.fieldByName("CODIGO_AJUSTE_APURACAO").setValue(db::Value("SP099719"));
    ajustes.fieldByName("ID_HISTORICO_ICMS").setValue(db::Value(9002));
    ms = mede([&] { ajustes.post(); });
    dentro &= mostra("adjustment posted (checks, duplicate count, written at once)", ms, 30);
    q.cancel();
    detalhe.hide();
    // A dialog that never opened would make its step look fast, so an unused answer counts as a
    // failure.
    if (dialogos.pending() != 0)
        dentro = false;

    ms = mede([&] {
        entrycat::TF_Listagem listagem;
        listagem.CriaRelatorio(*lista.DBGrid1);
        listagem.setTitulo(QStringLiteral("Listagem Categoria Nota Entrada"));
        const auto doc = listagem.prepara();
        std::printf("listing: %zu pages\n", doc.pages.size());
    });
    dentro &= mostra("listing of the 10,000 categories pre-rendered", ms, 2000);
    // The form is freed while the connection its queries use still exists. The references lista
    // and q point into it and must not be used afterwards.
    ui::ModuleApplication::instance().freeForm(F_Categoria_Nota_Entrada);
    return dentro ? 0 : 1;
}
