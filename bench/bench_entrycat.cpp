// The category forms over 10,000 categories with a realistic mix of options and every referenced
// row: the list's show, a title-click sort and a "Contendo" filter on DESCRICAO, the detail's show
// and save of an existing category, and the pre-render of the category listing. Each figure is
// printed beside its bound for a 2-core machine.

#include "database/Schema.h"
#include "database/demo/DemoData.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "entrycat/Categoria_Nota_Entrada.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "entrycat/Listagem.h"
#include "ui/DataGrid.h"
#include "ui/ModuleApplication.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int kCategorias = 10000;

double mede(const std::function<void()>& f)
{
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
}

bool mostra(const char* o_que, double ms, double limite)
{
    std::printf("%-62s %9.1f ms  (bound %6.0f ms)  %s\n", o_que, ms, limite, ms <= limite ? "ok" : "OVER");
    return ms <= limite;
}

void categorias(db::Connection& conn)
{
    db::Transaction t(conn);
    const char* descricoes[] = {"COMPRA PARA REVENDA", "USO E CONSUMO", "ATIVO IMOBILIZADO", "FRETE SOBRE COMPRAS",
                                "SERVICOS TOMADOS", "DEVOLUCAO DE VENDA", "ENERGIA ELETRICA", "IMPORTACAO"};
    for (int i = 0; i < kCategorias; ++i) {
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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::ScriptedDialogs dialogos([](const QString& f) { std::fprintf(stderr, "%s\n", f.toUtf8().constData()); });
    ui::DialogsScope escopo(dialogos);

    auto conn = database::openDatabase(":memory:");
    conn->setUser("KELVO_USER_DEMO");
    db::Database base("Data_Base");
    base.adoptHandle(conn);
    database::demo::fillDemoDatabase(*conn);
    categorias(*conn);
    db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", db::Value(1)}});

    bool dentro = true;
    using entrycat::F_Categoria_Nota_Entrada;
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
        lista.ULTIMO_CRITERIO_Filtro = " \"DESCRICAO\" like '%REVENDA%'";
        lista.AplicaFiltro("");
        lista.DBGrid1->grab();
    });
    dentro &= mostra("\"Contendo\" filter on DESCRICAO (test statement and reopen)", ms, 1000);
    lista.ULTIMO_CRITERIO_Filtro.clear();
    lista.AplicaFiltro("");

    auto& detalhe = *entrycat::F_Categoria_Nota_Entrada_Detalhe;
    db::Query& q = lista.Q_Categoria;
    q.setRecNo(5000);
    detalhe.MainTable = &q;
    ms = mede([&] {
        q.edit();
        detalhe.show();
    });
    dentro &= mostra("detail shown for an existing category", ms, 150);
    ms = mede([&] {
        q.fieldByName("DESCRICAO").setValue(db::Value("COMPRA PARA REVENDA ALTERADA"));
        detalhe.Grava();
    });
    dentro &= mostra("detail saved (checks, post, apply, commit)", ms, 100);
    detalhe.hide();

    ms = mede([&] {
        entrycat::TF_Listagem listagem;
        listagem.CriaRelatorio(*lista.DBGrid1);
        listagem.setTitulo(QStringLiteral("Listagem Categoria Nota Entrada"));
        const auto doc = listagem.prepara();
        std::printf("listing: %zu pages\n", doc.pages.size());
    });
    dentro &= mostra("listing of the 10,000 categories pre-rendered", ms, 2000);
    ui::ModuleApplication::instance().freeForm(F_Categoria_Nota_Entrada);
    return dentro ? 0 : 1;
}
