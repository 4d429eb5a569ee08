/*
 * Shows the records of a query as panels side by side, each with its amounts, optional detail
 * links and three payment editors, and writes the user's edits back to the query. Query events
 * lead either to recarrega, which matches the panels to the records, or to mostra, which repaints
 * one of them; edits go the other way through escreve. The position ties it all together: panel,
 * grid column and record share one index counted from zero. A combo box that pairs its texts with
 * database values serves as the obligation editor.
 */
#include "assessment/GradeResumo.h"

#include "base/DisplayFormat.h"
#include "db/Query.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/Handlers.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace assessment {

ComboItensValores::ComboItensValores(QWidget* parent) : QComboBox(parent) {}

// Texts and values are two lists matched by index, so they must be emptied together; clear() alone
// would leave old values under new texts.
void ComboItensValores::clearLists()
{
    clear();
    values_.clear();
}

// Entries have to be added through here: a plain addItem would add a text with no value and shift
// the pairs after it.
void ComboItensValores::addItemValue(const QString& item, const db::Value& value)
{
    addItem(item);
    values_.push_back(value);
}

// Gives null when nothing is selected (index -1) and also when the index has no value paired with
// it.
db::Value ComboItensValores::value() const
{
    const int i = currentIndex();
    return i >= 0 && i < static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(i)] : db::Value();
}

// Compares as numbers, so a stored 5 finds an entry held as 5.0, and the first match wins among
// duplicates. A null or unlisted value leaves the box blank.
void ComboItensValores::setValue(const db::Value& value)
{
    int escolhido = -1;
    if (!value.isNull())
        for (std::size_t i = 0; i < values_.size(); ++i)
            if (!values_[i].isNull() && values_[i].toDouble() == value.toDouble()) {
                escolhido = static_cast<int>(i);
                break;
            }
    setCurrentIndex(escolhido);
}

void ComboItensValores::showPopup()
{
    // The obligation descriptions are long: the list opens wider than the box.
    view()->setMinimumWidth(500);
    QComboBox::showPopup();
}

namespace {

const base::DisplayFormat& formatoValor()
{
    static const base::DisplayFormat formato("#,0.00");
    return formato;
}

} // namespace

// The query is kept by reference and must outlive the grid. The lines and the payment columns are
// fixed here, so a panel made later has the same rows as the first.
GradeResumo::GradeResumo(QWidget* parent, const char* nome, db::Query& query, std::vector<Linha> linhas, Pagamento pagamento,
                         const char* nomeObrigacao, const char* nomeReceita, const char* nomeVencimento)
    : QScrollArea(parent), query_(query), fonte_(&query), linhas_(std::move(linhas)), pagamento_(std::move(pagamento)),
      nomeObrigacao_(QString::fromLatin1(nomeObrigacao)), nomeReceita_(QString::fromLatin1(nomeReceita)),
      nomeVencimento_(QString::fromLatin1(nomeVencimento))
{
    setObjectName(QString::fromLatin1(nome));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_ = new QWidget(this);
    grade_ = new QGridLayout(area_);
    grade_->setContentsMargins(2, 2, 2, 2);
    grade_->setSpacing(4);
    setWidget(area_);
    // Changes to the whole set rebuild the panels, changes to a record repaint only the current
    // one. Scrolling needs nothing, because all records are on screen at once.
    assinatura_ = fonte_.subscribe([this](const db::DataEvent& e) {
        switch (e.kind) {
        case db::DataEvent::Kind::Opened:
        case db::DataEvent::Kind::Closed:
        case db::DataEvent::Kind::DataSetChanged:
            recarrega();
            break;
        case db::DataEvent::Kind::RecordChanged:
        case db::DataEvent::Kind::StateChanged:
            // The current record may have no panel, as with an empty set or a record added since
            // the last reload; it is then left alone.
            if (query_.active() && query_.currentPosition() >= 0 && query_.currentPosition() < paineis())
                mostra(query_.currentPosition());
            break;
        case db::DataEvent::Kind::Scrolled:
            break;
        }
    });
}

// Checks against the panels in use, not those created. After a reload from five records to two,
// position 3 still has a hidden panel but is refused here.
const GradeResumo::Painel& GradeResumo::ativo(int posicao) const
{
    if (posicao < 0 || posicao >= ativos_)
        throw std::out_of_range("GradeResumo " + objectName().toStdString() + ": no panel " + std::to_string(posicao));
    return paineis_[static_cast<std::size_t>(posicao)];
}

QWidget* GradeResumo::painel(int posicao) const
{
    return ativo(posicao).quadro;
}

ComboItensValores* GradeResumo::obrigacao(int posicao) const
{
    return ativo(posicao).obrigacao;
}

QLineEdit* GradeResumo::receita(int posicao) const
{
    return ativo(posicao).receita;
}

ui::DateEdit* GradeResumo::vencimento(int posicao) const
{
    return ativo(posicao).vencimento;
}

// Returns the formatted text on screen, not the field's value. An unknown column gives an empty
// string, while a known one with a bad position throws.
QString GradeResumo::texto(int posicao, const std::string& coluna) const
{
    for (std::size_t i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].coluna == coluna)
            return ativo(posicao).valores[i]->text();
    return {};
}

// An editor opens only if the grid is editable and its own flag allows it; obligation and revenue
// code also need a column to write to. Hidden panels are set too, so they are right when they come
// back into use.
void GradeResumo::setEditavel(bool editavel)
{
    editavel_ = editavel;
    for (const Painel& p : paineis_) {
        p.obrigacao->setEnabled(editavel_ && pagamento_.obrigacaoEditavel && !pagamento_.obrigacao.empty());
        p.receita->setReadOnly(!(editavel_ && pagamento_.receitaEditavel && !pagamento_.receita.empty()));
        p.vencimento->setReadOnly(!(editavel_ && pagamento_.vencimentoEditavel));
    }
}

// Reads by record position, not through the current record, so any panel can be painted wherever
// the query stands. A column left empty or absent from the query yields null.
db::Value GradeResumo::valor(int posicao, const std::string& coluna) const
{
    if (coluna.empty())
        return {};
    const db::Field* f = query_.findField(coluna);
    if (!f)
        return {};
    return query_.recordValue(posicao, f->index());
}

void GradeResumo::recarrega()
{
    // The panels stay by position: a summary reopened (after each step of a run, or its edits
    // dropped) shows its records' values in the panels it has, and only a record beyond them gets
    // a new one; the panels beyond the records are hidden. No panel is deleted here, where one
    // may be the sender of the signal that led here.
    int total = 0;
    if (query_.active()) {
        // The count is complete only when all records are fetched, so they are drawn in blocks of
        // 64; a fetch that brings nothing also ends the loop.
        while (!query_.allRecordsFetched() && query_.fetchMoreRecords(64) > 0) {
        }
        total = query_.fetchedRecordCount();
    }
    // ativos_ still holds the previous count here, which is the column that was stretched. Going
    // from 3 to 5 records, column 3 loses its stretch and column 5 gets it below.
    grade_->setColumnStretch(ativos_, 0);
    ativos_ = total;
    for (int pos = static_cast<int>(paineis_.size()); pos < total; ++pos)
        paineis_.push_back(criaPainel(pos));
    for (int pos = 0; pos < static_cast<int>(paineis_.size()); ++pos) {
        paineis_[static_cast<std::size_t>(pos)].quadro->setVisible(pos < total);
        if (pos < total)
            mostra(pos);
    }
    // The empty column after the last panel takes the spare width, which keeps a few panels at the
    // left instead of spreading them.
    grade_->setColumnStretch(total, 1);
    ajustaLarguras();
    // New panels come with their editors open, so the present setting is applied again.
    setEditavel(editavel_);
}

// The handlers capture pos, so a panel belongs to its position for good. The UF takes row 0, the
// lines follow from row 1 and the payment editors come last: with 4 lines, in rows 5, 6 and 7.
GradeResumo::Painel GradeResumo::criaPainel(int pos)
{
    Painel p;
    p.quadro = new QFrame(area_);
    static_cast<QFrame*>(p.quadro)->setFrameShape(QFrame::StyledPanel);
    p.quadro->setObjectName(objectName() + QStringLiteral("_Painel") + QString::number(pos));
    auto* g = new QGridLayout(p.quadro);
    g->setContentsMargins(4, 4, 4, 4);
    g->setVerticalSpacing(1);
    g->setColumnStretch(0, 1);
    p.uf = new QLabel(p.quadro);
    p.uf->setObjectName(QStringLiteral("UF"));
    g->addWidget(p.uf, 0, 0, 1, 3);
    int linha = 1;
    for (const Linha& l : linhas_) {
        g->addWidget(new QLabel(l.titulo, p.quadro), linha, 0);
        auto* v = new QLabel(p.quadro);
        v->setObjectName(QString::fromStdString(l.coluna));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        g->addWidget(v, linha, 1);
        // Pushed in the order of linhas_; texto and mostra rely on valores[i] belonging to
        // linhas_[i].
        p.valores.push_back(v);
        if (l.detalhes) {
            auto* d = new QLabel(QStringLiteral("<a href=\"#\">Detalhes</a>"), p.quadro);
            d->setObjectName(QStringLiteral("Detalhes_") + objectName() + QStringLiteral("_")
                             + QString::fromStdString(l.coluna));
            const std::string coluna = l.coluna;
            ui::connectHandler(d, &QLabel::linkActivated, this, [this, coluna, pos] {
                // Looked up at the click, so the callback may be assigned after the panel exists.
                // preencheObrigacao below is called during creation and must be set before that.
                if (detalhes)
                    detalhes(coluna, pos);
            });
            g->addWidget(d, linha, 2);
        }
        ++linha;
    }
    g->addWidget(new QLabel(QStringLiteral("   Código Obrigação"), p.quadro), linha, 0);
    p.obrigacao = new ComboItensValores(p.quadro);
    p.obrigacao->setObjectName(nomeObrigacao_);
    // The obligation's long descriptions show whole in the list; closed, the box keeps the panel's width.
    p.obrigacao->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    p.obrigacao->setMinimumContentsLength(16);
    g->addWidget(p.obrigacao, linha++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   Código Receita"), p.quadro), linha, 0);
    p.receita = new QLineEdit(p.quadro);
    p.receita->setObjectName(nomeReceita_);
    g->addWidget(p.receita, linha++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   Data Vencimento"), p.quadro), linha, 0);
    p.vencimento = new ui::DateEdit(p.quadro);
    p.vencimento->setObjectName(nomeVencimento_);
    g->addWidget(p.vencimento, linha++, 1, 1, 2);
    if (preencheObrigacao)
        preencheObrigacao(p.obrigacao);

    // Qt emits activated only for a choice by the user, so painting the box never writes. The
    // panel is looked up by position because p is a local that is moved into the vector
    // afterwards.
    ui::connectHandler(p.obrigacao, &QComboBox::activated, this, [this, pos] {
        escreve(pos, pagamento_.obrigacao, paineis_.at(static_cast<std::size_t>(pos)).obrigacao->value());
    });
    // editingFinished also comes when the field merely loses focus; the modified flag tells a real
    // edit from that.
    ui::connectHandler(p.receita, &QLineEdit::editingFinished, this, [this, pos] {
        const QLineEdit* e = paineis_.at(static_cast<std::size_t>(pos)).receita;
        if (e->isReadOnly() || !e->isModified())
            return;
        escreve(pos, pagamento_.receita, db::Value(e->text().trimmed().toStdString()));
    });
    // An invalid date is not written, and a null one clears the column. The callback comes after
    // the write, so it finds the new date in the query.
    ui::connectHandler(p.vencimento, &QLineEdit::editingFinished, this, [this, pos] {
        const ui::DateEdit* e = paineis_.at(static_cast<std::size_t>(pos)).vencimento;
        if (e->isReadOnly() || !e->hasValidDate())
            return;
        const QDate d = e->date();
        escreve(pos, pagamento_.vencimento,
                d.isNull() ? db::Value() : db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day())));
        if (vencimentoEditado)
            vencimentoEditado(pos);
    });
    grade_->addWidget(p.quadro, 0, pos);
    return p;
}

void GradeResumo::ajustaLarguras()
{
    // Four panels fill the visible width; more scroll sideways. A panel is never narrower than its
    // titles and values need, so that none of them is cut.
    const int largura = std::max(300, (viewport()->width() - 4 - grade_->spacing() * (kPainelsPorLinha - 1)) / kPainelsPorLinha);
    for (const Painel& p : paineis_)
        p.quadro->setMinimumWidth(std::max(largura, p.quadro->layout()->minimumSize().width()));
}

void GradeResumo::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the viewport already has its new width when the panels
    // are measured.
    QScrollArea::resizeEvent(event);
    ajustaLarguras();
}

void GradeResumo::mostra(int posicao)
{
    Painel& p = paineis_.at(static_cast<std::size_t>(posicao));
    p.uf->setText(QStringLiteral("<b>") + QString::fromStdString(valor(posicao, "UF").toString()) + QStringLiteral("</b>"));
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        const db::Value v = valor(posicao, linhas_[i].coluna);
        // A null amount is shown as zero, not as a blank.
        p.valores[i]->setText(QString::fromStdString(formatoValor().number(v.isNull() ? 0.0 : v.toDouble())));
    }
    // Painting is not an edit: the editors' signals are held back until the end of the method.
    const QSignalBlocker b1(p.obrigacao), b2(p.receita), b3(p.vencimento);
    p.obrigacao->setValue(valor(posicao, pagamento_.obrigacao));
    p.receita->setText(QString::fromStdString(valor(posicao, pagamento_.receita).toString()));
    p.receita->setModified(false);
    const db::Value d = valor(posicao, pagamento_.vencimento);
    // A value of another kind than date and time also shows as an empty editor.
    if (d.isNull() || d.kind() != db::Kind::DateTime) {
        p.vencimento->setDate(QDate());
    } else {
        const base::DateTime t = d.toDateTime();
        p.vencimento->setDate(QDate(t.year(), t.month(), t.day()));
    }
}

// Ignores a column without a name, a grid that is not editable and a panel no longer in use. The
// record is left in editing, and posting it is up to the caller's side.
void GradeResumo::escreve(int posicao, const std::string& coluna, const db::Value& valor)
{
    if (coluna.empty() || !editavel_ || posicao >= ativos_)
        return;
    // Record numbers start at 1 and positions at 0, so position 2 is record 3. The move must come
    // before edit(), which acts on the current record.
    if (query_.currentPosition() != posicao)
        query_.setRecNo(posicao + 1);
    if (query_.state() != db::DataSetState::Edit)
        query_.edit();
    query_.fieldByName(coluna).setValue(valor);
}

} // namespace assessment
