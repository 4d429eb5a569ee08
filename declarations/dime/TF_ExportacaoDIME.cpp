/*
 * Builds the DIME dialog and turns what is typed in it into the Entradas of one run. The
 * constructor lays out the options from opcoesDime() and one QuadroManual per quadro; FormCreate()
 * then opens the tables of the ICMS page, and CheckBox2 opens and closes the annual ones. The rows
 * live in those tables until B_VisualizaClick() reads them through quadros() and passes them with
 * the options to geraArquivoDime(). The dialog stays open after a run, so the same rows can be
 * used again.
 */
#include "declarations/dime/TF_ExportacaoDIME.h"

#include "declarations/common/Registro.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "base/Text.h"
#include "db/Field.h"
#include "db/Database.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace declaracoes::dime {

namespace {

// The condition 1 = 0 selects no row, so the statement only names the columns. TIPO_REGISTRO and
// QUADRO are not shown in the grid, and quadros() does not read them.
const char* const kSqlQuadro12 =
    "SELECT RPAD(' ', 2) TIPO_REGISTRO, RPAD(' ', 2) QUADRO, 0 ORIGEM, 0 CODIGO_RECEITA, RPAD(' ', 10) DATA, "
    "0.00 VALOR, 0 CLASSE, 0 ACORDO FROM DUAL WHERE 1 = 0";
const char* const kSqlQuadro46 = "SELECT RPAD(' ', 2) TIPO, RPAD(' ', 2) QUADRO, 0 SEQUENCIAL, 0 IDENT_COD_REG, "
                                 "0.00 VALOR, 0 ORIGEM FROM DUAL WHERE 1 = 0";
const char* const kSqlQuadro47 =
    "SELECT RPAD(' ', 2) TIPO, RPAD(' ', 2) QUADRO, 0 COD_MUNICIPIO, 0.00 VALOR_COMPRA FROM DUAL WHERE 1 = 0";
const char* const kSqlAnual = "SELECT 0 ITEM, 0.00 CONTEUDO, RPAD(' ', 100) DESCRICAO FROM DUAL WHERE 1 = 0";
const char* const kSqlItens = "SELECT 0 ID, RPAD(' ', 100) DS FROM DUAL WHERE 1 = 0";
const std::string kFormatoValor = "###,###0.00";

db::Connection& conexao()
{
    return db::Database::byName("Data_Base").connection();
}

// A cell as an amount (empty: none). The tables' columns come from a statement without rows, so
// a typed cell holds its text: it is read as the grids read numbers ("1.234,56"); one that is no
// number is refused with its quadro, row and column.
std::optional<base::Money> numero(const db::Query& q, const char* campo)
{
    const db::Value v = q.fieldByName(campo).value();
    if (v.isNull())
        return std::nullopt;
    if (v.kind() != db::Kind::String)
        return base::Money::fromDouble(v.toDouble());
    const std::string texto(base::text::trim(v.toString()));
    if (texto.empty())
        return std::nullopt;
    // Tried first with the dot as thousands separator and then with the comma alone; only text
    // that fails both is refused.
    std::optional<base::Money> m = base::Money::parse(texto, ',', '.');
    if (!m)
        m = base::Money::parse(texto, ',');
    if (!m) {
        // Q_Tipo33 is named after record type 33, which holds quadro 12. In the other names the
        // digits after "Q_Tipo" are the quadro itself, as in Q_Tipo46.
        const std::string quadro = q.name() == "Q_Tipo33" ? "12" : q.name().substr(6);
        throw RecusaDeclaracao("DIME, quadro " + quadro + ", linha " + std::to_string(q.recNo()) + ", coluna " + campo
                               + ": \"" + texto + "\" não é um número.");
    }
    return m;
}

// A number cell brought to the nearest whole number.
std::int64_t inteiro(const db::Query& q, const char* campo)
{
    const std::optional<base::Money> m = numero(q, campo);
    // After rounding, the units divide without a remainder: "12,6" gives 13, and an empty cell
    // gives 0.
    return m ? m->rounded(0).units() / base::Money::kUnitsPerWhole : 0;
}

base::Money dinheiro(const db::Query& q, const char* campo)
{
    return numero(q, campo).value_or(base::Money());
}

// Every row of the table, from its first, to `linha`.
template <typename F>
void cadaLinha(QuadroManual& quadro, const std::vector<const char*>& campos, F linha)
{
    // Settles the row still being typed before the walk, so that a filled one is posted and
    // counted and a blank one is not.
    quadro.gravaPendente(campos);
    db::Query& q = quadro.tabela;
    // The annual tables are closed while CheckBox2 is not ticked, so they yield no rows.
    if (!q.active())
        return;
    for (q.first(); !q.eof(); q.next())
        linha(q);
}

} // namespace

// The year and month of the run come from dataInicial. No table is opened here; they wait for
// FormCreate() and CheckBox2Click().
TF_ExportacaoDIME::TF_ExportacaoDIME(QWidget* AOwner, int CodigoEmpresa, int IdApuracao,
                                     const base::DateTime& dataInicial, const base::DateTime&,
                                     const QString& caminhoArquivo)
    : framework::TF_Print_Form5(AOwner, QStringLiteral("F_ExportacaoDIME")),
      v_CodigoEmpresa(CodigoEmpresa), v_idApuracaoIcms(IdApuracao), v_Ano(dataInicial.year()),
      v_Mes(dataInicial.month()), v_caminhoArquivo(caminhoArquivo.trimmed())
{
    setWindowTitle(QStringLiteral("Declaração de Informações do ICMS e Movimento Econômico"));
    ui::setCaption(B_Visualiza, QStringLiteral("&Gerar Arquivo"));
    B_Visualiza->setToolTip(QStringLiteral("Gera o arquivo"));
    mostraBotao(B_Imprime, false);

    // The two inserts below use positions 1 and 2 of the form's own layout, so what stands at
    // position 0 stays on top.
    auto* top = qobject_cast<QVBoxLayout*>(QWidget::layout());
    auto* cabecalho = new QWidget(this);
    auto* h = new QHBoxLayout(cabecalho);
    CheckBox1 = ui::make<QCheckBox>(cabecalho, "CheckBox1", QStringLiteral("Declaração ICMS"));
    // Ticked, disabled and hidden, so the user cannot leave the ICMS declaration out.
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    CheckBox1->setVisible(false);
    CheckBox2 = ui::make<QCheckBox>(cabecalho, "CheckBox2", QStringLiteral("Declaração Complementar Anual  "));
    h->addWidget(CheckBox1);
    h->addWidget(CheckBox2);
    ProgressBar1 = ui::make<QProgressBar>(cabecalho, "ProgressBar1");
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    h->addWidget(ProgressBar1, 1);
    top->insertWidget(1, cabecalho);

    PageControl1 = ui::make<QTabWidget>(this, "PageControl1");
    tbsDeclaracaoIcms = ui::make<QWidget>(PageControl1, "tbsDeclaracaoIcms");
    PageControl1->addTab(tbsDeclaracaoIcms, QStringLiteral("Declaração de ICMS"));
    tbsComplementarAnual = ui::make<QWidget>(PageControl1, "tbsComplementarAnual");
    PageControl1->addTab(tbsComplementarAnual, QStringLiteral("Declaração Complementar Anual"));
    top->insertWidget(2, PageControl1, 1);

    // The options of record 21, two groups a row, the number of workers last.
    auto* icms = new QVBoxLayout(tbsDeclaracaoIcms);
    auto* opcoesLayout = new QGridLayout;
    // Counts only the options shown, so that APURACAO_CENTRALIZADA, skipped for its empty caption,
    // leaves no gap in the grid.
    int posicao = 0;
    for (const Opcao& o : opcoesDime()) {
        if (*o.rotulo == '\0')
            continue;
        // TRANSFERENCIA_CREDITO is the fifth option shown, so posicao is 4 and it goes to row 2,
        // column 0.
        const int linha = posicao / 2;
        const int coluna = posicao % 2;
        ++posicao;
        if (o.escolhas.empty()) {
            auto* rotulo = new QLabel(QString::fromUtf8(o.rotulo), tbsDeclaracaoIcms);
            QUANTIDADE_TRABALHADORES = ui::make<QSpinBox>(tbsDeclaracaoIcms, o.nome);
            QUANTIDADE_TRABALHADORES->setRange(1, kMaximoTrabalhadores);
            QUANTIDADE_TRABALHADORES->setValue(o.padrao);
            auto* caixa = new QHBoxLayout;
            caixa->addWidget(rotulo);
            caixa->addWidget(QUANTIDADE_TRABALHADORES);
            caixa->addStretch(1);
            opcoesLayout->addLayout(caixa, linha, coluna);
            continue;
        }
        auto* grupo = ui::make<ui::RadioGroup>(tbsDeclaracaoIcms, o.nome, QString::fromUtf8(o.rotulo));
        QStringList itens;
        // The group selects by position while the table gives a code, so the default is turned
        // into an index: PORTE_EMPRESA has default 3, which is its third choice, index 2.
        int padrao = 0;
        for (std::size_t i = 0; i < o.escolhas.size(); ++i) {
            itens << QString::fromUtf8(o.escolhas[i].legenda);
            if (o.escolhas[i].codigo == o.padrao)
                padrao = static_cast<int>(i);
        }
        grupo->setItems(itens);
        grupo->setItemIndex(padrao);
        grupo->setEnabled(o.habilitada);
        grupos[o.nome] = grupo;
        opcoesLayout->addWidget(grupo, linha, coluna);
    }
    icms->addLayout(opcoesLayout);

    PageControl2 = ui::make<QTabWidget>(tbsDeclaracaoIcms, "PageControl2");
    const QuadroManual::Dicas dicas{QStringLiteral("Insert"), QStringLiteral("Post"), QStringLiteral("Delete")};
    // The numbers after each title are the column's width and then its digit limit. Amounts have
    // limit 0 and no mask, so bad text in them comes to light when numero() parses it. The date
    // takes its mask in place of a limit.
    Q_Tipo33 = new QuadroManual(PageControl2, "Q_Tipo33", kSqlQuadro12,
                                {{"ORIGEM", QStringLiteral("Origem"), 60, 1},
                                 {"CODIGO_RECEITA", QStringLiteral("Receita"), 70, 4},
                                 {"DATA", QStringLiteral("Vencimento"), 90, 0, QStringLiteral("00/00/9999;_")},
                                 {"VALOR", QStringLiteral("Valor"), 110, 0, {}, kFormatoValor},
                                 {"CLASSE", QStringLiteral("Classe"), 70, 5},
                                 {"ACORDO", QStringLiteral("Nº Acordo"), 130, 15}},
                                dicas);
    PageControl2->addTab(Q_Tipo33, QStringLiteral("Quadro 12"));
    Q_Tipo46 = new QuadroManual(PageControl2, "Q_Tipo46", kSqlQuadro46,
                                {{"IDENT_COD_REG", QStringLiteral("Identificação Regime Especial"), 190, 15},
                                 {"VALOR", QStringLiteral("Valor"), 110, 0, {}, kFormatoValor},
                                 {"ORIGEM", QStringLiteral("Origem"), 60, 2}},
                                {QStringLiteral("Novo"), QStringLiteral("Gravar"), QStringLiteral("Deletar")});
    PageControl2->addTab(Q_Tipo46, QStringLiteral("Quadro 46"));
    Q_Tipo47 = new QuadroManual(PageControl2, "Q_Tipo47", kSqlQuadro47,
                                {{"COD_MUNICIPIO", QStringLiteral("Código Municipio"), 120, 5},
                                 {"VALOR_COMPRA", QStringLiteral("Valor Compra"), 120, 0, {}, kFormatoValor}},
                                dicas);
    PageControl2->addTab(Q_Tipo47, QStringLiteral("Quadro 47"));
    icms->addWidget(PageControl2, 1);

    auto* anualLayout = new QVBoxLayout(tbsComplementarAnual);
    PageControl3 = ui::make<QTabWidget>(tbsComplementarAnual, "PageControl3");
    for (int quadro = kPrimeiroQuadroAnual; quadro < kPrimeiroQuadroAnual + kQuadrosAnuais; ++quadro) {
        const std::string nome = "Q_Tipo" + std::to_string(quadro);
        auto* q = new QuadroManual(PageControl3, nome.c_str(), kSqlAnual,
                                   {{"ITEM", QStringLiteral("Item"), 60, 3, {}, "0##"},
                                    {"DESCRICAO", QStringLiteral("Descricao"), 330, 0, {}, {}, false},
                                    {"CONTEUDO", QStringLiteral("Contéudo"), 120, 0, {}, kFormatoValor}},
                                   dicas);
        // The description looked up in the quadro's list by the item.
        q->tabela.beforePost = [quadro](db::Query& t) {
            // Runs before a post, also the one made by gravaPendente(), so a changed item gets its
            // new description. An item that is null or not in the list gets an empty one and the
            // row is still kept. The lambda copies `quadro`, since the loop variable is gone by
            // then.
            const db::Field& item = t.fieldByName("ITEM");
            t.fieldByName("DESCRICAO")
                .setValue(db::Value(std::string(item.isNull() ? std::string_view() : descricaoDoItem(quadro, item.asLargeInt()))));
        };
        Q_Anuais[static_cast<std::size_t>(quadro - kPrimeiroQuadroAnual)] = q;
        PageControl3->addTab(q, QStringLiteral("Quadro %1").arg(quadro));
    }
    anualLayout->addWidget(PageControl3);

    Query1.setDatabaseName("Data_Base");
    Query1.setSql(kSqlItens);
    Query1.setCachedUpdates(true);
    UPD_Query1.setModifySql("/* DUAL */");
    UPD_Query1.setInsertSql("/* DUAL */");
    UPD_Query1.setDeleteSql("/* DUAL */");
    Query1.setUpdateObject(&UPD_Query1);

    ui::onClick(CheckBox2, this, [this] { CheckBox2Click(); });
    // Connected after the pages are added: the first page added to a QTabWidget already emits
    // currentChanged, and the handler needs Query1 and the tables in place.
    ui::connectHandler(PageControl3, &QTabWidget::currentChanged, this, [this] { PageControl3Change(); });
    resize(760, 620);
}

TF_ExportacaoDIME::~TF_ExportacaoDIME() = default;

void TF_ExportacaoDIME::FormCreate()
{
    TF_Print_Form5::FormCreate();
    // The annual page stays hidden until CheckBox2 is ticked.
    ui::setTabSheetVisible(tbsComplementarAnual, false);
    Q_Tipo33->reabre();
    Q_Tipo46->reabre();
    Q_Tipo47->reabre();
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
    // Called directly, because setting an index that is already current emits no signal and the
    // item list would stay unfilled.
    PageControl3Change();
}

void TF_ExportacaoDIME::CheckBox2Click()
{
    const bool anual = CheckBox2->isChecked();
    ui::setTabSheetVisible(tbsComplementarAnual, anual);
    for (QuadroManual* q : Q_Anuais) {
        // Ticking starts each annual table empty and unticking closes it, so rows typed before are
        // gone in both cases.
        if (anual)
            q->reabre();
        else
            q->tabela.close();
    }
    if (anual) {
        // Showing the annual page does not take the user there: the ICMS page is brought to the
        // front.
        PageControl1->setCurrentWidget(tbsDeclaracaoIcms);
        tbsDeclaracaoIcms->setFocus();
    }
}

void TF_ExportacaoDIME::PageControl3Change()
{
    // currentIndex() is -1 when there is no page, and std::max then gives quadro 80. Index 2 gives
    // quadro 82.
    const int quadro = kPrimeiroQuadroAnual + std::max(0, PageControl3->currentIndex());
    Query1.close();
    Query1.open();
    for (const ItemDaLista& i : itensDoQuadroAnual(quadro)) {
        Query1.append();
        Query1.fieldByName("ID").setValue(db::Value(i.item));
        Query1.fieldByName("DS").setValue(db::Value(std::string(i.descricao)));
        Query1.post();
    }
    if (!CheckBox2->isChecked())
        return;
    // An empty table starts a new row (dropped by the run when left blank).
    db::Query& t = anual(quadro).tabela;
    // A row already being edited is left alone, so a change of page does not start a second one.
    if (t.active() && !t.isEditing() && t.isEmpty())
        t.append();
}

ValoresOpcoes TF_ExportacaoDIME::opcoes() const
{
    // Starting from the defaults covers the option that has no control.
    ValoresOpcoes v = valoresPadrao();
    for (const Opcao& o : opcoesDime()) {
        const auto g = grupos.find(o.nome);
        // Turns the chosen position back into its code: index 2 of REGIME_APURACAO is 7. With
        // nothing selected the index is negative and the default stays.
        if (g != grupos.end() && g->second->itemIndex() >= 0)
            v[o.nome] = o.escolhas.at(static_cast<std::size_t>(g->second->itemIndex())).codigo;
    }
    // The workers have no entry in grupos, so the spin box is read apart.
    v[kQuantidadeTrabalhadores] = std::abs(QUANTIDADE_TRABALHADORES->value());
    return v;
}

Quadros TF_ExportacaoDIME::quadros()
{
    Quadros r;
    // The names listed decide whether a pending row counts as filled. The values then go into the
    // struct by position, so their order has to follow the members of Pagamento.
    cadaLinha(*Q_Tipo33, {"ORIGEM", "CODIGO_RECEITA", "DATA", "VALOR", "CLASSE", "ACORDO"}, [&](db::Query& q) {
        r.quadro12.push_back({inteiro(q, "ORIGEM"), inteiro(q, "CODIGO_RECEITA"),
                              std::string(base::text::trim(q.fieldByName("DATA").asString())), dinheiro(q, "VALOR"),
                              inteiro(q, "CLASSE"), inteiro(q, "ACORDO")});
    });
    cadaLinha(*Q_Tipo46, {"IDENT_COD_REG", "VALOR", "ORIGEM"}, [&](db::Query& q) {
        r.quadro46.push_back({inteiro(q, "IDENT_COD_REG"), dinheiro(q, "VALOR"), inteiro(q, "ORIGEM")});
    });
    cadaLinha(*Q_Tipo47, {"COD_MUNICIPIO", "VALOR_COMPRA"}, [&](db::Query& q) {
        r.quadro47.push_back({inteiro(q, "COD_MUNICIPIO"), dinheiro(q, "VALOR_COMPRA")});
    });
    for (int quadro = kPrimeiroQuadroAnual; quadro < kPrimeiroQuadroAnual + kQuadrosAnuais; ++quadro)
        cadaLinha(anual(quadro), {"ITEM", "CONTEUDO"}, [&](db::Query& q) {
            r.anual(quadro).push_back({inteiro(q, "ITEM"), dinheiro(q, "CONTEUDO")});
        });
    return r;
}

void TF_ExportacaoDIME::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    Entradas e;
    e.empresa = v_CodigoEmpresa;
    e.apuracao = v_idApuracaoIcms;
    e.ano = v_Ano;
    e.mes = v_Mes;
    e.arquivo = v_caminhoArquivo.toStdString();
    e.opcoes = opcoes();
    e.complementarAnual = CheckBox2->isChecked();
    // Posts or drops the pending rows, so it changes the tables too. A cell that is no number
    // throws RecusaDeclaracao from here, before geraArquivoDime() is called.
    e.quadros = quadros();
    e.apuracaoFechada = v_apuracao_fechada;
    ProgressBar1->setMaximum(1);
    ProgressBar1->setValue(0);
    // An empty caminho in the result leaves arquivoGerado_ as it is, so a run without a file does
    // not undo the mark of an earlier one that wrote it.
    const auto r = geraArquivoDime(conexao(), e, ui::Dialogs::instance());
    // The dialog stays open: a file written by any of its runs is the one at the path.
    if (!r.caminho.empty())
        arquivoGerado_ = true;
    ProgressBar1->setValue(0);
}

} // namespace declaracoes::dime
