/*
 * Turns a typed criterion and a chosen order into a SELECT wrapped around the list's own text. The
 * caller sets the base SQL, criterion, extra condition and order, then calls Filtro, which fills
 * the field lists from the query and either shows the dialog or goes straight to the OK step. The
 * operator buttons only add text to the memo; on OK that text is interpreted, joined with the
 * extra condition and tried out in a query that returns no rows. A result counts as confirmed only
 * after that test.
 */
#include "entrycat/FiltroGlobal.h"

#include "base/DateTime.h"
#include "entrycat/CriterioSelecao.h"
#include "framework/ClausulaSql.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace entrycat {
namespace {

QToolButton* botao(QWidget* parent, const char* nome, const QString& texto)
{
    auto* b = ui::make<QToolButton>(parent, nome);
    b->setText(texto);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// "NOME desc" -> {"NOME", true}
std::pair<QString, bool> entradaOrdem(QString entrada)
{
    entrada = entrada.trimmed();
    bool desc = false;
    // The suffix is five characters with its space, hence chop(5). The second trim takes the
    // blanks left when several spaces stand before desc.
    if (entrada.endsWith(QStringLiteral(" desc"), Qt::CaseInsensitive)) {
        desc = true;
        entrada.chop(5);
        entrada = entrada.trimmed();
    }
    // A title click saves the name as framework::NomeEntreAspas writes it, so an order can come
    // back quoted, while the lists hold bare names. The length check keeps a lone quote from
    // counting as both ends.
    if (entrada.size() >= 2 && entrada.startsWith(u'"') && entrada.endsWith(u'"'))
        entrada = entrada.mid(1, entrada.size() - 2);
    return {entrada, desc};
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : ui::Form(QStringLiteral("F_FiltroGlobal"), parent)
{
    setWindowTitle(QStringLiteral("Filtro"));
    constroi();
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

void TF_FiltroGlobal::constroi()
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = ui::make<QTabWidget>(this, "PageControl1");
    layout->addWidget(PageControl1, 1);
    TabSheet1 = ui::addTabSheet(PageControl1, "TabSheet1", QStringLiteral("Critério de Seleção"));
    TabSheet2 = ui::addTabSheet(PageControl1, "TabSheet2", QStringLiteral("Classificação"));

    auto* criterio = new QGridLayout(TabSheet1);
    criterio->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), TabSheet1), 0, 0);
    ListFieldWhere = ui::make<QListWidget>(TabSheet1, "ListFieldWhere");
    criterio->addWidget(ListFieldWhere, 1, 0, 2, 1);
    criterio->addWidget(new QLabel(QStringLiteral("Critério"), TabSheet1), 0, 1);
    MemoWhere = ui::make<QPlainTextEdit>(TabSheet1, "MemoWhere");
    criterio->addWidget(MemoWhere, 1, 1);
    auto* operadores = ui::make<QGroupBox>(TabSheet1, "GroupBox1", QStringLiteral("Operadores"));
    criterio->addWidget(operadores, 2, 1);
    auto* grade = new QGridLayout(operadores);
    struct Operador {
        const char* nome;
        const char* texto;
        std::function<QString()> acao;
    };
    const std::vector<Operador> ops = {
        {"SpeedButton3", "=", [this] { return Expressao(QStringLiteral("Valor igual a"), QStringLiteral("=")); }},
        {"SpeedButton6", "<>", [this] { return Expressao(QStringLiteral("Diferente de"), QStringLiteral("<>")); }},
        {"SpeedButton14", "<", [this] { return Expressao(QStringLiteral("Menor que"), QStringLiteral("<")); }},
        {"SpeedButton16", ">", [this] { return Expressao(QStringLiteral("Maior que"), QStringLiteral(">")); }},
        {"SpeedButton13", "<=", [this] { return Expressao(QStringLiteral("Menor ou igual a"), QStringLiteral("<=")); }},
        {"SpeedButton15", ">=", [this] { return Expressao(QStringLiteral("Maior ou igual a"), QStringLiteral(">=")); }},
        {"SpeedButton9", "E", [] { return QStringLiteral(" AND "); }},
        {"SpeedButton8", "OU", [] { return QStringLiteral(" OR "); }},
        {"SpeedButton4", "(", [] { return QStringLiteral(" ( "); }},
        {"SpeedButton5", ")", [] { return QStringLiteral(" ) "); }},
        {"SpeedButton7", "Iniciado por", [this] { return ExpressaoLike(1); }},
        {"SpeedButton11", "Contendo", [this] { return ExpressaoLike(2); }},
        {"SpeedButton10", "Finalizado por", [this] { return ExpressaoLike(3); }},
    };
    int i = 0;
    for (const Operador& op : ops) {
        QToolButton* b = botao(operadores, op.nome, QString::fromUtf8(op.texto));
        // Four buttons to a row: index 5 lands in row 1, column 1. After the loop i is 13, which
        // puts the period button in row 3, column 1.
        grade->addWidget(b, i / 4, i % 4);
        ++i;
        // The action is copied into the handler because ops ends with this method while the button
        // lives on.
        ui::onClick(b, this, [this, acao = op.acao] { acrescenta(acao()); });
    }
    QToolButton* periodo = botao(operadores, "SpeedButton12", QStringLiteral("Período"));
    grade->addWidget(periodo, i / 4, i % 4);
    // Both limits are formatted before the memo is touched, so a cancelled, empty or invalid one
    // leaves the criterion unchanged. A numeric field QTD with 10 and 20 adds "QTD" BETWEEN 10 AND
    // 20.
    ui::onClick(periodo, this, [this] {
        const QString campo = campoSelecionado();
        if (campo.isEmpty()) {
            ui::Dialogs::instance().error(QStringLiteral("Selecione um campo disponível!"));
            return;
        }
        const auto inicio = ui::Dialogs::instance().inputText(QStringLiteral("Valor Inicial"), QString());
        const auto fim = ui::Dialogs::instance().inputText(QStringLiteral("Valor Final"), QString());
        if (!inicio || !fim || inicio->isEmpty() || fim->isEmpty())
            return;
        bool ok1 = true, ok2 = true;
        const QString a = formata(*inicio, ok1);
        if (!ok1)
            return;
        const QString b = formata(*fim, ok2);
        if (!ok2)
            return;
        MemoWhere->setPlainText(MemoWhere->toPlainText() + u' ' + u'"' + campo + u'"' + QStringLiteral(" BETWEEN ") + a
                                + QStringLiteral(" AND ") + b);
    });
    SpeedButton1 = botao(TabSheet1, "SpeedButton1", QStringLiteral("&Limpar"));
    SpeedButton2 = botao(TabSheet1, "SpeedButton2", QStringLiteral("&Restaurar"));
    auto* limpa = new QHBoxLayout;
    limpa->addWidget(SpeedButton1);
    limpa->addWidget(SpeedButton2);
    criterio->addLayout(limpa, 3, 1);
    ui::onClick(SpeedButton1, this, [this] { MemoWhere->clear(); });
    ui::onClick(SpeedButton2, this, [this] { MemoWhere->setPlainText(StrWhere); });

    auto* ordem = new QGridLayout(TabSheet2);
    ordem->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), TabSheet2), 0, 0);
    ListFieldOrder = ui::make<QListWidget>(TabSheet2, "ListFieldOrder");
    ordem->addWidget(ListFieldOrder, 1, 0, 3, 1);
    B_adiciona = botao(TabSheet2, "B_adiciona", QStringLiteral("&Adiciona >>"));
    B_Remove = botao(TabSheet2, "B_Remove", QStringLiteral("<< &Remove"));
    ckDesc = ui::make<QCheckBox>(TabSheet2, "ckDesc", QStringLiteral("Decrescente"));
    ordem->addWidget(B_adiciona, 1, 1);
    ordem->addWidget(B_Remove, 2, 1);
    ordem->addWidget(ckDesc, 3, 1);
    ordem->addWidget(new QLabel(QStringLiteral("Classificar por"), TabSheet2), 0, 2);
    ListFieldOrderSelect = ui::make<QListWidget>(TabSheet2, "ListFieldOrderSelect");
    ordem->addWidget(ListFieldOrderSelect, 1, 2, 3, 1);
    ui::onClick(B_adiciona, this, &TF_FiltroGlobal::B_adicionaClick);
    ui::onClick(B_Remove, this, &TF_FiltroGlobal::B_RemoveClick);
    ui::connectHandler(ListFieldOrder, &QListWidget::itemDoubleClicked, this, [this] { B_adicionaClick(); });
    ui::connectHandler(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, [this] { B_RemoveClick(); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    B_OK = botao(this, "B_OK", QStringLiteral("&OK"));
    B_Cancela = botao(this, "B_Cancela", QStringLiteral("&Cancela"));
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancela);
    layout->addLayout(botoes);
    ui::onClick(B_OK, this, &TF_FiltroGlobal::B_OKClick);
    ui::onClick(B_Cancela, this, &TF_FiltroGlobal::B_CancelaClick);
}

QString TF_FiltroGlobal::criterio() const
{
    return MemoWhere->toPlainText();
}

void TF_FiltroGlobal::setCriterio(const QString& texto)
{
    MemoWhere->setPlainText(texto);
}

QString TF_FiltroGlobal::ordem() const
{
    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        itens << ListFieldOrderSelect->item(i)->text();
    return itens.join(u',');
}

// Replaces the chosen columns and brings each entry to its bare name, with desc after it where
// given; empty entries are dropped. It has to run before Filtro, which leaves the columns already
// chosen out of the available list.
void TF_FiltroGlobal::setOrdem(const QString& comma)
{
    ListFieldOrderSelect->clear();
    for (const QString& item : comma.split(u',', Qt::SkipEmptyParts)) {
        const auto [campo, desc] = entradaOrdem(item);
        if (!campo.isEmpty())
            ListFieldOrderSelect->addItem(desc ? campo + QStringLiteral(" desc") : campo);
    }
}

void TF_FiltroGlobal::acrescenta(const QString& texto)
{
    if (!texto.isEmpty())
        MemoWhere->setPlainText(MemoWhere->toPlainText() + texto);
}

QString TF_FiltroGlobal::campoSelecionado() const
{
    QListWidgetItem* item = ListFieldWhere->currentItem();
    // The current item can outlast its selection, so a field counts only while it is also
    // selected.
    return item && item->isSelected() ? item->text() : QString();
}

// Filtro sets MTable; a field that is not found is Unknown, which formata then writes as quoted
// text.
db::FieldType TF_FiltroGlobal::tipoDe(const QString& campo) const
{
    if (MTable)
        if (db::Field* f = MTable->findField(campo.toStdString()))
            return f->dataType();
    return db::FieldType::Unknown;
}

// Writes a typed value as a literal for the field selected at this moment. The text D'AGUA becomes
// 'D''AGUA', a date becomes a TO_DATE call, and other types go in as typed, to be judged only on
// OK. ok turns false only for a date that does not parse, after the user has been told.
QString TF_FiltroGlobal::formata(const QString& valor, bool& ok)
{
    ok = true;
    switch (tipoDe(campoSelecionado())) {
    case db::FieldType::String:
    case db::FieldType::Unknown: {
        QString t = valor;
        t.replace(u'\'', QStringLiteral("''"));
        return u'\'' + t + u'\'';
    }
    case db::FieldType::DateTime: {
        const auto data = base::DateTime::parseBr(valor.trimmed().toStdString());
        if (!data) {
            ui::Dialogs::instance().error(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
            ok = false;
            return {};
        }
        return QStringLiteral("TO_DATE('") + QString::fromStdString(data->toBrDate())
            + QStringLiteral("', 'DD-MM-YYYY')");
    }
    default:
        return valor;
    }
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    const auto valor = ui::Dialogs::instance().inputText(titulo, QString());
    const QString campo = campoSelecionado();
    if (campo.isEmpty()) {
        ui::Dialogs::instance().error(QStringLiteral("Selecione um campo disponível!"));
        return {};
    }
    if (!valor || valor->isEmpty())
        return {};
    bool ok = true;
    const QString formatado = formata(*valor, ok);
    // formata has already shown the error; the exception ends the click before acrescenta adds
    // anything.
    if (!ok)
        throw ui::Abort();
    // With NOME selected and RIO typed for the operator =, this gives "NOME" = 'RIO', with a
    // leading space to part it from what the memo already holds.
    return u' ' + (u'"' + campo + u'"') + u' ' + operador.trimmed() + u' ' + formatado;
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString campo = campoSelecionado();
    if (campo.isEmpty())
        throw std::runtime_error("Nenhum campo foi selecionado !");
    static const QString titulos[] = {QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                      QStringLiteral("Finalizado por")};
    const auto valor = ui::Dialogs::instance().inputText(titulos[std::clamp(opcao, 1, 3) - 1], QString());
    if (!valor || valor->isEmpty())
        return {};
    QString v = valor->trimmed();
    v.replace(u'\'', QStringLiteral("''"));
    // Typing AB gives 'AB%' for 1, '%AB%' for 2 and '%AB' for 3.
    const QString padrao = opcao == 1 ? v + u'%' : opcao == 2 ? u'%' + v + u'%' : u'%' + v;
    return u' ' + (u'"' + campo + u'"') + QStringLiteral(" like ") + u'\'' + padrao + u'\'';
}

void TF_FiltroGlobal::B_adicionaClick()
{
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item)
        return;
    const QString campo = item->text();
    // takeItem hands the item over, so it has to be deleted here, and its text is read first. As
    // the column leaves one list for the other, it cannot be picked twice.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? campo + QStringLiteral(" desc") : campo);
}

void TF_FiltroGlobal::B_RemoveClick()
{
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item)
        return;
    // The desc mark is dropped because the available list holds bare names; the column goes to the
    // end of that list.
    const QString campo = entradaOrdem(item->text()).first;
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(campo);
}

void TF_FiltroGlobal::B_CancelaClick()
{
    confirmado = false;
    setModalResult(ui::mrCancel);
}

void TF_FiltroGlobal::B_OKClick()
{
    std::vector<CampoFiltro> campos;
    if (MTable)
        for (db::Field* f : MTable->fields())
            campos.push_back({f->name(), f->dataType()});
    std::string condicao;
    std::vector<std::pair<std::string, db::Value>> valores;
    std::string teste;
    try {
        const CondicaoFiltro c = InterpretaCriterio(criterio().toStdString(), campos);
        const bool temMemo = !c.sql.empty();
        const bool temExtra = QString::fromStdString(CONDICAO_EXTRA).trimmed().size() > 0;
        // The parentheses keep an OR in either part from mixing with the AND: A OR B joined bare
        // with C would read as A OR (B AND C). CONDICAO_EXTRA is raw SQL that InterpretaCriterio
        // does not read, so it must be written over the columns of X.
        if (temMemo && temExtra)
            condicao = "(" + c.sql + ") AND (" + CONDICAO_EXTRA + ")";
        else if (temMemo)
            condicao = "(" + c.sql + ")";
        else if (temExtra)
            condicao = "(" + CONDICAO_EXTRA + ")";
        valores = c.parametros;

        std::string ordenacao;
        for (int i = 0; i < ListFieldOrderSelect->count(); ++i) {
            const auto [campo, desc] = entradaOrdem(ListFieldOrderSelect->item(i)->text());
            bool conhecido = false;
            for (const CampoFiltro& cf : campos)
                conhecido = conhecido || QString::fromStdString(cf.nome).compare(campo, Qt::CaseInsensitive) == 0;
            // Column names cannot be bound, so the order takes only names that the query has,
            // compared without case. With no MTable the list of fields is empty and any chosen
            // column is refused.
            if (!conhecido)
                throw CriterioInvalido("campo de classificação desconhecido: " + campo.toStdString());
            ordenacao += (ordenacao.empty() ? "" : ", ") + framework::NomeEntreAspas(campo.toStdString())
                + (desc ? " desc" : "");
        }
        // As a derived table, the list's text can have a WHERE or joins of its own, and the
        // condition speaks of its result columns. The marker before the order lets
        // TF_EntryGrid2::OnCliqueTitulo find and cut it later.
        const std::string base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
        const std::string sort = ordenacao.empty() ? std::string()
                                                   : std::string(framework::MarcadorOrderBy) + " order by " + ordenacao;
        // The condition 1 = 0 makes the database check the statement without returning a row;
        // ResultCommand is the same text without it.
        teste = base + (condicao.empty() ? " where 1 = 0" : " where " + condicao + " and 1 = 0") + sort;
        ResultCommand = base + (condicao.empty() ? std::string() : " where " + condicao) + sort;

        Query1.close();
        Query1.setSql(teste);
        for (const auto& [nome, valor] : ParametersValues)
            if (db::Param* p = Query1.params().find(nome))
                p->setValue(valor);
        for (const auto& [nome, valor] : valores)
            Query1.paramByName(nome).setValue(valor);
        Query1.open();
        Query1.close();
    } catch (const std::exception& e) {
        Query1.close();
        ui::Dialogs::instance().error(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")
                                      + QString::fromUtf8(e.what()));
        // Leaving by exception skips confirmado and the modal result, so a failed filter is not
        // accepted, and a hidden call never gets back a command to use.
        throw ui::Abort();
    }
    ResultParams = std::move(valores);
    confirmado = true;
    setModalResult(ui::mrOk);
}

std::string TF_FiltroGlobal::Filtro(db::Query& MainTable, bool Oculto)
{
    MTable = &MainTable;
    ParametersValues.clear();
    for (int i = 0; i < MainTable.params().count(); ++i) {
        const db::Param& p = MainTable.params()[i];
        // Values of an earlier filter are left out, since the criterion in the memo brings its
        // own; the list's parameters are kept for the test query.
        if (p.name().rfind(PrefixoParametroFiltro, 0) != 0)
            ParametersValues.emplace_back(p.name(), p.value());
    }
    ParametersCount = static_cast<int>(ParametersValues.size());

    ListFieldWhere->clear();
    ListFieldOrder->clear();
    QStringList escolhidos;
    // The order was set before this call, so its columns are kept out of the available list; upper
    // case on both sides makes the match ignore case.
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        escolhidos << entradaOrdem(ListFieldOrderSelect->item(i)->text()).first.toUpper();
    for (db::Field* f : MainTable.fields()) {
        const QString nome = QString::fromStdString(f->name());
        ListFieldWhere->addItem(nome);
        if (!escolhidos.contains(nome.toUpper()))
            ListFieldOrder->addItem(nome);
    }
    StrWhere = MemoWhere->toPlainText();
    confirmado = false;
    if (Oculto) {
        // A criterion that fails throws here, so the return is reached only with a tested command.
        B_OKClick();
        return ResultCommand;
    }
    showModal();
    // A cancel gives back the text already in force.
    return confirmado ? ResultCommand : MainTable.sqlText();
}

} // namespace entrycat
