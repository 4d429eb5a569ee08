/*
 * Edits filter criteria as rows of widgets over the records of Q_Criterio and turns them into new
 * SQL for a list query. Widget row i stands for record i + 1; a user's change goes through grava
 * to the record at once, and dataset events come back through a subscription that rebuilds the
 * rows. The shared flag gravando_ breaks that loop while the dialog itself writes or walks the
 * records. Filtro drives a run: it captures the list's columns, parameters and SQL, shows the
 * dialog, collects the records, tries the built SQL on QryTeste and then changes the list query.
 */
#include "framework/FiltroGlobal2.h"

#include "base/ScopeExit.h"
#include "framework/FiltroSql.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

namespace {

constexpr int linhasVisiveis = 8;
constexpr int alturaLinha = 28;

// Trimmed because criaLinhas looks the text up with findText, which needs the whole item to match;
// a value padded with blanks would select nothing.
QString texto(const db::Query& q, const char* campo)
{
    return QString::fromStdString(q.fieldByName(campo).asString()).trimmed();
}

// The list query's own parameters, kept while the dialog runs.
std::vector<std::pair<std::string, db::Value>> parametrosDaLista(const db::Query& q)
{
    std::vector<std::pair<std::string, db::Value>> r;
    for (int i = 0; i < q.params().count(); ++i) {
        const db::Param& p = q.params()[i];
        // Parameters that belong to the filter are skipped: after an earlier filter the list query
        // may still carry them, and the new criteria bring their own values.
        if (p.bound() && !FiltroSql::parametroDoFiltro(p.name()))
            r.emplace_back(p.name(), p.value());
    }
    return r;
}

// Every parameter of the text gets its value by name: the criterion values, then the list's own.
void vincula(db::Query& q, const std::vector<std::pair<std::string, db::Value>>& lista,
             const std::vector<std::pair<std::string, db::Value>>& criterios)
{
    auto procura = [](const std::vector<std::pair<std::string, db::Value>>& v, const std::string& nome) -> const db::Value* {
        for (const auto& [n, valor] : v)
            if (QString::fromStdString(n).compare(QString::fromStdString(nome), Qt::CaseInsensitive) == 0)
                return &valor;
        return nullptr;
    };
    // The name decides which of the two lists is searched, so a filter parameter never takes a
    // value from the list's own. A parameter found in neither is left as it is. Call this after
    // the SQL is set, since it walks the parameters of the current text.
    for (int i = 0; i < q.params().count(); ++i) {
        db::Param& p = q.params()[i];
        const db::Value* v = FiltroSql::parametroDoFiltro(p.name()) ? procura(criterios, p.name()) : procura(lista, p.name());
        if (v)
            p.setValue(*v);
    }
}

} // namespace

// The blanks give the columns their widths, 2, 30, 15, 40 and 40 characters. The edits in
// criaLinhas are limited to 40 to match VALOR1 and VALOR2, so change both together.
const char* TF_FiltroGlobal2::sqlCriterio()
{
    return "SELECT '  ' CONECTOR, RPAD(' ', 30) CAMPO, RPAD(' ', 15) OPERADOR, RPAD(' ', 40) VALOR1, "
           "RPAD(' ', 40) VALOR2 FROM DUAL where 1 = 0";
}

void TF_FiltroGlobal2::preparaCriterio(db::Query& query, db::UpdateSql& update)
{
    query.setDatabaseName("Data_Base");
    query.setSql(sqlCriterio());
    query.setCachedUpdates(true);
    update.setModifySql("/* inserido para permitir alterar */");
    update.setInsertSql("/* inserido para permitir inserir */");
    update.setDeleteSql("/* inserido para permitir excluir */");
    query.setUpdateObject(&update);
}

// Fields are paired by position, up to the shorter of the two rows, so both queries should come
// from preparaCriterio. An inactive source leaves the target open and empty. When the target has
// an afterInsert handler, its defaults are set by append and then overwritten by the copied
// values. The source's cursor ends up past its last row.
void TF_FiltroGlobal2::CopiaCriterios(db::Query& origem, db::Query& destino)
{
    destino.close();
    destino.open();
    if (!origem.active())
        return;
    origem.first();
    while (!origem.eof()) {
        destino.append();
        const int n = std::min(origem.fieldCount(), destino.fieldCount());
        for (int i = 0; i < n; ++i)
            destino.field(i).setValue(origem.field(i).value());
        destino.post();
        origem.next();
    }
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : ui::Form(QStringLiteral("F_FiltroGlobal2"), parent)
{
    setWindowTitle(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    preparaCriterio(Q_Criterio, Upd_Criterio);
    Q_Criterio.afterInsert = [this](db::Query& q) { Q_CriterioAfterInsert(q); };
    QryTeste.setDatabaseName("Data_Base");

    auto* layout = new QVBoxLayout(this);
    ToolBar1 = ui::makeToolBar(this, "ToolBar1");
    B_OK = ui::makeSpeedButton(ToolBar1, "B_OK", QStringLiteral("&OK"));
    B_Cancela = ui::makeSpeedButton(ToolBar1, "B_Cancela", QStringLiteral("&Cancela"));
    ToolBar1->addWidget(B_OK);
    ToolBar1->addWidget(B_Cancela);
    layout->addWidget(ToolBar1);

    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(ui::make<QLabel>(this, "Label1", QStringLiteral("Critério de Seleção")));
    cabecalho->addStretch(1);
    NavInsere = ui::makeSpeedButton(this, "NavInsere", QStringLiteral("+"), QStringLiteral("Inserir critério"));
    NavExclui = ui::makeSpeedButton(this, "NavExclui", QStringLiteral("-"), QStringLiteral("Excluir critério"));
    cabecalho->addWidget(NavInsere);
    cabecalho->addWidget(NavExclui);
    layout->addLayout(cabecalho);

    auto* titulos = new QHBoxLayout;
    titulos->addSpacing(56);
    titulos->addWidget(ui::make<QLabel>(this, "Label2", QStringLiteral("Campo")), 3);
    titulos->addWidget(ui::make<QLabel>(this, "Label3", QStringLiteral("Operador")), 2);
    titulos->addWidget(ui::make<QLabel>(this, "Label4", QStringLiteral("Valor")), 5);
    layout->addLayout(titulos);

    DBCtrlGrid1 = ui::make<QScrollArea>(this, "DBCtrlGrid1");
    DBCtrlGrid1->setWidgetResizable(true);
    auto* conteudo = new QWidget;
    layoutLinhas_ = new QVBoxLayout(conteudo);
    layoutLinhas_->setContentsMargins(2, 2, 2, 2);
    layoutLinhas_->setSpacing(2);
    layoutLinhas_->addStretch(1);
    DBCtrlGrid1->setWidget(conteudo);
    // Room for eight rows: 8 * (28 + 2) + 8 = 248 pixels, where 2 is the spacing between rows.
    DBCtrlGrid1->setMinimumHeight(linhasVisiveis * (alturaLinha + 2) + 8);
    layout->addWidget(DBCtrlGrid1, 1);
    resize(640, 340);

    ui::onClick(B_OK, this, &TF_FiltroGlobal2::B_OK1Click);
    ui::onClick(B_Cancela, this, &TF_FiltroGlobal2::B_Cancela1Click);
    ui::onClick(NavInsere, this, &TF_FiltroGlobal2::insereCriterio);
    ui::onClick(NavExclui, this, &TF_FiltroGlobal2::excluiCriterio);
    // gravando_ covers the events raised by grava and by the walk in criaLinhas; without it a
    // keystroke would rebuild the rows and destroy the edit being typed in.
    assinatura_ = DS_Criterio.subscribe([this](const db::DataEvent& e) {
        // Rows are redrawn from a browsed dataset only: walking it would end an insert or an edit.
        if (gravando_ || Q_Criterio.state() == db::DataSetState::Insert || Q_Criterio.state() == db::DataSetState::Edit)
            return;
        if (e.kind == db::DataEvent::Kind::Opened || e.kind == db::DataEvent::Kind::Closed ||
            e.kind == db::DataEvent::Kind::DataSetChanged)
            reconstroiLinhas();
    });
}

TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    // Ended before the members are destroyed, so that events from the queries' teardown cannot
    // reach a form that is half gone.
    assinatura_.reset();
}

void TF_FiltroGlobal2::B_OK1Click()
{
    clearActiveControl();
    setModalResult(ui::mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click()
{
    setModalResult(ui::mrCancel);
}

// Runs inside append, while the row is still being inserted, so the defaults are in place when
// insereCriterio posts it. CampoDefault must be set by then, which Filtro does before showing the
// dialog.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(db::Query& DataSet)
{
    DataSet.fieldByName("CONECTOR").setAsString("E");
    DataSet.fieldByName("OPERADOR").setAsString("IGUAL");
    // A new row's column list shows no selection yet: it takes the list's first column.
    DataSet.fieldByName("CAMPO").setAsString(CampoDefault);
}

// append adds the record at the end, so after the rebuild the last widget row is the new one.
// Focusing its column list also makes it the current record, through eventFilter.
void TF_FiltroGlobal2::insereCriterio()
{
    if (!Q_Criterio.active())
        Q_Criterio.open();
    Q_Criterio.append();
    Q_Criterio.post();
    reconstroiLinhas();
    if (!linhas_.empty())
        linhas_.back().campo->setFocus();
}

void TF_FiltroGlobal2::excluiCriterio()
{
    // The record deleted is the one the cursor stands on, which vaiPara moves as the user enters
    // or changes rows.
    if (!Q_Criterio.active() || Q_Criterio.isEmpty())
        return;
    Q_Criterio.deleteRecord();
    reconstroiLinhas();
}

void TF_FiltroGlobal2::vaiPara(int linha)
{
    // Records count from 1 and widget rows from 0: row 2 is record 3.
    if (Q_Criterio.active() && Q_Criterio.recNo() != linha + 1)
        Q_Criterio.setRecNo(linha + 1);
}

// Stores one control's value in its record and posts it straight away, so no edit is left open
// between keystrokes. A call made while another write or a rebuild is running is dropped. The
// scope guard lowers the flag even when the dataset throws; otherwise later changes would be
// ignored.
void TF_FiltroGlobal2::grava(int linha, const char* campo, const QString& valor)
{
    if (gravando_)
        return;
    gravando_ = true;
    base::ScopeExit fim([this] { gravando_ = false; });
    vaiPara(linha);
    Q_Criterio.edit();
    Q_Criterio.fieldByName(campo).setAsString(valor.toStdString());
    Q_Criterio.post();
}

void TF_FiltroGlobal2::aplicaRegrasValores(int i)
{
    DBEdit1Click(i);
    DBEdit2Click(i);
}

// With NULO the first value is locked; other operators leave it open. Together with DBEdit2Click,
// IGUAL allows one value, ENTRE two and NULO none.
void TF_FiltroGlobal2::DBEdit1Click(int i)
{
    const Linha& l = linha(i);
    const bool nulo = l.operador->currentText() == QStringLiteral("NULO");
    l.valor1->setReadOnly(nulo);
    l.valor1->setCursor(nulo ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TF_FiltroGlobal2::DBEdit2Click(int i)
{
    const Linha& l = linha(i);
    const bool entre = l.operador->currentText() == QStringLiteral("ENTRE");
    l.valor2->setReadOnly(!entre);
    l.valor2->setCursor(entre ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// The operator is stored first, then the values it does not use are emptied in both the control
// and the record. Going from ENTRE to IGUAL clears VALOR2 and keeps VALOR1; going to NULO clears
// both. The records need their own grava calls because clear does not emit textEdited.
void TF_FiltroGlobal2::DBComboBox2Change(int i)
{
    const Linha& l = linha(i);
    const QString op = l.operador->currentText();
    grava(i, "OPERADOR", op);
    if (op == QStringLiteral("NULO")) {
        l.valor1->clear();
        grava(i, "VALOR1", {});
    }
    if (op != QStringLiteral("ENTRE")) {
        l.valor2->clear();
        grava(i, "VALOR2", {});
    }
    aplicaRegrasValores(i);
}

void TF_FiltroGlobal2::reconstroiLinhas()
{
    // The rows are rebuilt from inside the dataset's events, which a row's own control may have
    // started (a combo's change posts the row): its panel goes when the event is over, out of the
    // form at once so that no search by name finds it.
    for (Linha& l : linhas_) {
        l.painel->hide();
        l.painel->setParent(nullptr);
        l.painel->deleteLater();
    }
    linhas_.clear();
    if (!Q_Criterio.active())
        return;
    // criaLinhas walks to the end of the records, so the current position is saved here and
    // restored after the walk if the bookmark is still valid.
    const db::Bookmark atual = Q_Criterio.bookmark();
    QStringList operadores;
    for (const auto& op : FiltroSql::operadores())
        operadores << QString::fromStdString(op);
    {
        // The earlier value is put back, not plain false, so a rebuild started while the flag was
        // already set does not lower it too soon.
        const bool antes = std::exchange(gravando_, true);
        base::ScopeExit fim([this, antes] { gravando_ = antes; });
        criaLinhas(operadores);
        if (Q_Criterio.bookmarkValid(atual))
            Q_Criterio.gotoBookmark(atual);
    }
    // A second pass, because the value rules reach a row through linha(j), which needs it to be in
    // linhas_ already.
    for (int j = 0; j < linhas(); ++j) {
        aplicaRegrasValores(j);
        const Linha& l = linhas_[static_cast<std::size_t>(j)];
        for (QWidget* w : {static_cast<QWidget*>(l.valor1), static_cast<QWidget*>(l.valor2), static_cast<QWidget*>(l.campo)})
            w->installEventFilter(this);
    }
}

void TF_FiltroGlobal2::criaLinhas(const QStringList& operadores)
{
    int i = 0;
    Q_Criterio.first();
    while (!Q_Criterio.eof()) {
        Linha l;
        l.painel = new QWidget;
        l.painel->setObjectName(QStringLiteral("Linha%1").arg(i + 1));
        l.painel->setFixedHeight(alturaLinha);
        auto* h = new QHBoxLayout(l.painel);
        h->setContentsMargins(0, 0, 0, 0);
        l.conector = ui::make<QComboBox>(l.painel, "DBComboBox3");
        l.conector->addItems({QStringLiteral("E"), QStringLiteral("OU")});
        l.conector->setFixedWidth(52);
        l.campo = ui::make<QComboBox>(l.painel, "DBComboBox1");
        l.campo->addItems(campos_);
        l.operador = ui::make<QComboBox>(l.painel, "DBComboBox2");
        l.operador->addItems(operadores);
        l.valor1 = ui::make<QLineEdit>(l.painel, "DBEdit1");
        l.valor1->setMaxLength(40);
        l.valor2 = ui::make<QLineEdit>(l.painel, "DBEdit2");
        l.valor2->setMaxLength(40);
        h->addWidget(l.conector);
        h->addWidget(l.campo, 3);
        h->addWidget(l.operador, 2);
        h->addWidget(l.valor1, 3);
        h->addWidget(l.valor2, 2);

        l.conector->setCurrentIndex(l.conector->findText(texto(Q_Criterio, "CONECTOR")));
        // A stored column that this list does not have gives -1 from findText: the box shows no
        // selection and the record keeps its value.
        l.campo->setCurrentIndex(l.campo->findText(texto(Q_Criterio, "CAMPO")));
        l.operador->setCurrentIndex(l.operador->findText(texto(Q_Criterio, "OPERADOR")));
        l.valor1->setText(texto(Q_Criterio, "VALOR1"));
        l.valor2->setText(texto(Q_Criterio, "VALOR2"));

        // The signals are connected after the initial values are set, so filling a row writes
        // nothing back. Each handler captures the row's index, which stays right because inserting
        // or deleting a criterion rebuilds the rows.
        connect(l.conector, &QComboBox::currentTextChanged, this, [this, i](const QString& t) { ui::guarded(this, [&] { grava(i, "CONECTOR", t); }); });
        connect(l.campo, &QComboBox::currentTextChanged, this, [this, i](const QString& t) { ui::guarded(this, [&] { grava(i, "CAMPO", t); }); });
        connect(l.operador, &QComboBox::currentTextChanged, this, [this, i](const QString&) { ui::guarded(this, [&] { DBComboBox2Change(i); }); });
        connect(l.valor1, &QLineEdit::textEdited, this, [this, i](const QString& t) { ui::guarded(this, [&] { grava(i, "VALOR1", t); }); });
        connect(l.valor2, &QLineEdit::textEdited, this, [this, i](const QString& t) { ui::guarded(this, [&] { grava(i, "VALOR2", t); }); });
        linhas_.push_back(l);
        // The stretch added in the constructor stays last, so row i goes in at layout index i.
        layoutLinhas_->insertWidget(i, l.painel);
        ++i;
        Q_Criterio.next();
    }
}

// Finds the row that owns the control, moves the dataset cursor to it and refreshes the lock of
// the value edit entered. The event is then handed to the base filter as usual.
bool TF_FiltroGlobal2::eventFilter(QObject* watched, QEvent* event)
{
    const auto tipo = event->type();
    if (tipo == QEvent::FocusIn || tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < linhas(); ++i) {
            const Linha& l = linha(i);
            if (watched != l.valor1 && watched != l.valor2 && watched != l.campo)
                continue;
            ui::guarded(this, [&] {
                vaiPara(i);
                if (watched == l.valor1)
                    DBEdit1Click(i);
                else if (watched == l.valor2)
                    DBEdit2Click(i);
            });
            break;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void TF_FiltroGlobal2::Filtro(db::Query& MTable)
{
    campos_.clear();
    for (const db::Field* f : MTable.fields())
        campos_ << QString::fromStdString(f->name());
    CampoDefault = MTable.fieldCount() > 0 ? MTable.field(0).name() : std::string();
    ParametersValues = parametrosDaLista(MTable);
    // A copy of the SQL as it stands now; the new text is built from this copy and the list query
    // keeps its own until the test has passed.
    const std::vector<std::string> sqlTrabalho = MTable.sql();
    if (!Q_Criterio.active())
        Q_Criterio.open();
    // Needed even when the criteria were already open, since the column boxes must be refilled
    // from this list's campos_.
    reconstroiLinhas();
    Q_Criterio.first();
    // Set before the first way out, so cancelling, a bad date or a failed test leaves it false.
    OK = false;
    // The saved parameter values are dropped on every exit, exceptions included.
    base::ScopeExit limpa([this] { ParametersValues.clear(); });

    if (showModal() != ui::mrOk)
        return;

    // Settles an insert or edit still pending, so that the walk below reads finished records.
    Q_Criterio.checkBrowseMode();
    std::vector<CriterioFiltro> criterios;
    Q_Criterio.first();
    while (!Q_Criterio.eof()) {
        criterios.push_back({Q_Criterio.fieldByName("CONECTOR").asString(), Q_Criterio.fieldByName("CAMPO").asString(),
                             Q_Criterio.fieldByName("OPERADOR").asString(), Q_Criterio.fieldByName("VALOR1").asString(),
                             Q_Criterio.fieldByName("VALOR2").asString()});
        Q_Criterio.next();
    }
    Q_Criterio.first();

    FiltroMontado montado;
    try {
        // Gives the builder the data type of a column by name, or nothing when the list query has
        // no such field.
        montado = FiltroSql::monta(sqlTrabalho, criterios, [&MTable](std::string_view campo) -> std::optional<db::FieldType> {
            if (const db::Field* f = MTable.findField(campo))
                return f->dataType();
            return std::nullopt;
        });
    } catch (const DataInvalida& e) {
        ui::Dialogs::instance().error(QString::fromUtf8(e.what()));
        return;
    }

    bool abriu = false;
    if (montado.valido) {
        // An exception here just means that the criteria do not work: abriu stays false and the
        // user gets the message below. QryTeste is closed on both outcomes.
        try {
            QryTeste.setSqlLines(montado.sqlTeste());
            vincula(QryTeste, ParametersValues, montado.parametros);
            QryTeste.open();
            abriu = QryTeste.active();
        } catch (const std::exception&) {
            abriu = false;
        }
        QryTeste.close();
    }
    if (!abriu) {
        ui::Dialogs::instance().error(QStringLiteral("Erro no Critério de Seleção!"));
        return;
    }
    // SQL first, then values, then open: the parameters to bind come from the new text. OK is set
    // last, so an open that throws leaves it false.
    MTable.setSqlLines(montado.sqlFinal());
    vincula(MTable, ParametersValues, montado.parametros);
    MTable.open();
    OK = true;
}

} // namespace framework
