/*
 * Runs the kelvo-boleto command line: the first argument picks a command, the rest are its
 * options, and the outcome is an exit status with KEY=VALUE lines on `out` and refusals on `err`.
 * For codigo, pdf and imagem, the options are first parsed into a list of property assignments,
 * and only then applied in order to a title that is computed or drawn. Valida works on digits
 * alone and creates no title, while remessa and retorno are handed on to their own entry points.
 * Deeper code reports failure by throwing Recusa or ErroUso, which boletoConsoleMain turns into
 * status 1 or 2. The date taken as today is state shared by the whole process, so it is set before
 * a title is built and reset when the command ends.
 */
#include "tools/kelvo-boleto/BoletoConsole.h"

#include "tools/kelvo-boleto/ArquivosConsole.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Digitos.h"
#include "bankslip/Erro.h"
#include "bankslip/FatorVencimento.h"
#include "bankslip/Propriedades.h"
#include "bankslip/RegistroBancos.h"
#include "bankslip/Relogio.h"
#include "bankslip/TbsCobCodBar.h"
#include "bankslip/TbsCobranca.h"
#include "bankslip/TbsTitulo.h"
#include "bankslip/boleto/Saida.h"

#include "report/PagePainter.h"

#include "base/Money.h"
#include "base/Text.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <functional>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

namespace tools {
namespace {

using namespace bankslip;

// Printed at the head of the full help and after every usage error, but not after a refused input.
constexpr std::string_view uso =
    "Uso: kelvo-boleto codigo --banco CÓDIGO --nosso-numero NÚMERO --vencimento DATA --valor VALOR [OPÇÕES] "
    "| kelvo-boleto valida TEXTO [--hoje DATA] | kelvo-boleto remessa ... | kelvo-boleto retorno ... "
    "| kelvo-boleto pdf OPÇÕES --saida ARQUIVO.pdf | kelvo-boleto imagem OPÇÕES --saida ARQUIVO.png   (kelvo-boleto --help)";

// Each command's help: its synopsis line, then what it does.
struct AjudaComando {
    std::string_view comando;
    std::string_view sinopse;
    std::string_view texto;
};
// Besides feeding the help, this table decides which commands answer --help, so a command
// dispatched below but absent here would treat --help as an ordinary argument.
constexpr AjudaComando ajudas[] = {
    {"codigo", "kelvo-boleto codigo OPÇÕES", R"(  Monta o código de barras e a linha digitável de um título.
  Obrigatórias: --banco, --nosso-numero, --vencimento DATA, --valor VALOR.
  Conta e cedente: --agencia, --digito-agencia, --posto, --conta, --digito-conta, --cedente,
    --digito-cedente, --cedente-7, --convenio, --codigo-empresa.
  Título: --carteira, --parcela, --data-documento DATA, --data-juliana, --cobranca-registrada N.
  Correspondente: --correspondente, --agencia-correspondente.
  Banco 453: --tipo-conta, --tipo-contrato, --numero-contrato, --digito-contrato.
  --campo CAMINHO=VALOR  qualquer propriedade do título (Cedente.ContaBancaria.NossoNumeroRegraPadrao=1).
  --hoje DATA  a data tomada por hoje.   --padrao  imprime também o padrão das barras.
)"},
    {"pdf", "kelvo-boleto pdf OPÇÕES --saida ARQUIVO.pdf | kelvo-boleto pdf --entrada ARQUIVO --saida ARQUIVO.pdf",
     R"(  Grava o boleto impresso do título (as opções de codigo) ou, com --entrada, os boletos de todos os
  títulos do arquivo (o formato de entrada da remessa), um depois do outro.
)"},
    {"imagem", "kelvo-boleto imagem OPÇÕES --saida ARQUIVO.png [--dpi N] [--ficha | --pagina N]",
     R"(  Grava a imagem do boleto (96 dpi, um bit por pixel) ou, com --ficha, a da ficha de compensação;
  --pagina N a N-ésima página de um boleto de duas. OPÇÕES são as de codigo.
)"},
    {"valida", "kelvo-boleto valida TEXTO [--hoje DATA]",
     R"(  Confere um código de barras (44 dígitos) ou uma linha digitável (47 dígitos).
)"},
    {"remessa", "kelvo-boleto remessa --entrada ARQUIVO --saida ARQUIVO [--layout cnab240|cnab400] [--teste] [--estrito]",
     R"(  Grava o arquivo remessa dos títulos descritos na entrada (seções [arquivo], [cedente] e [titulo]
  com linhas CHAVE=VALOR). --teste: remessa de teste. --estrito: recusa em vez de cortar textos.
)"},
    {"retorno", "kelvo-boleto retorno ARQUIVO [--banco NNN] [--layout cnab240|cnab400] [--formato relatorio|tsv]",
     R"(  Lê um arquivo retorno e lista o relatório, ou uma linha por título (tsv).
)"},
};
constexpr std::string_view formatos = "Datas dd/mm/aaaa ou aaaa-mm-dd; valores com vírgula decimal e até duas casas (1234,56).\n";

// The help of one command ("kelvo-boleto remessa --help"), or of them all.
void imprimirAjuda(std::ostream& out, std::string_view comando)
{
    // An empty name means the help of all the commands: the general usage line, then every entry.
    // With a name, only the matching entry is printed, under its own "Uso:".
    if (comando.empty())
        out << uso << "\n\n";
    for (const AjudaComando& a : ajudas) {
        if (comando.empty())
            out << a.sinopse << '\n' << a.texto;
        else if (a.comando == comando)
            out << "Uso: " << a.sinopse << '\n' << a.texto;
    }
    out << formatos;
}

// A refused input (exit 1) and a usage error (exit 2).
struct Recusa {
    // Goes to `err` after the program's name. Recusa does not derive from std::exception, so the
    // ErroCobranca handlers further down let it pass through to boletoConsoleMain.
    std::string mensagem;
};
struct ErroUso {
    // Printed like a refusal, but followed by the usage line, since the command line itself was
    // wrong.
    std::string mensagem;
};

// The options of `codigo` that set one property each; the first four are required.
struct OpcaoPropriedade {
    std::string_view opcao;
    std::string_view caminho;
};
// The order of the first entries matters: their index is also the index in OpcoesTitulo::dadas, so
// a new optional entry must go after the required ones.
constexpr OpcaoPropriedade opcoesPropriedade[] = {
    {"--banco", "Cedente.ContaBancaria.Banco.Codigo"},
    {"--nosso-numero", "NossoNumero"},
    {"--vencimento", "DataVencimento"},
    {"--valor", "ValorDocumento"},
    {"--agencia", "Cedente.ContaBancaria.CodigoAgencia"},
    {"--digito-agencia", "Cedente.ContaBancaria.DigitoAgencia"},
    {"--posto", "Cedente.ContaBancaria.PostoAgencia"},
    {"--conta", "Cedente.ContaBancaria.NumeroConta"},
    {"--digito-conta", "Cedente.ContaBancaria.DigitoConta"},
    {"--cedente", "Cedente.CodigoCedente"},
    {"--digito-cedente", "Cedente.DigitoCodigoCedente"},
    {"--convenio", "Cedente.CodigoConvenio"},
    {"--codigo-empresa", "Cedente.CodigoEmpresaBanco"},
    {"--carteira", "Carteira"},
    {"--parcela", "Parcela"},
    {"--data-documento", "DataDocumento"},
    {"--data-juliana", "DataJuliana"},
    {"--cobranca-registrada", "CobrancaRegistrada"},
    {"--correspondente", "Cedente.ContaBancaria.BancoCorrespondente"},
    {"--agencia-correspondente", "Cedente.ContaBancaria.CodigoAgenciaCorrespondente"},
    {"--tipo-conta", "Cedente.ContaBancaria.TipoConta"},
    {"--tipo-contrato", "Cedente.ContaBancaria.TipoContrato"},
    {"--numero-contrato", "Cedente.ContaBancaria.NumeroContrato"},
    {"--digito-contrato", "Cedente.ContaBancaria.DigitoContrato"},
};
// How many leading entries of opcoesPropriedade are required. It also sizes OpcoesTitulo::dadas.
constexpr std::size_t obrigatorias = 4;

// The arguments one by one; an option's value may follow it or come after "=".
class Argumentos {
public:
    // Keeps a reference to the vector, which must outlive this object. Callers pass 1 as `inicio`
    // to skip the command's name.
    explicit Argumentos(const std::vector<std::string>& a, std::size_t inicio) : args_(a), i_(inicio) {}
    bool fim() const { return i_ >= args_.size() && !pendente_; }
    // The next argument; for "--opcao=valor" the option, keeping the value for valor().
    std::string proximo()
    {
        // Must not be called when fim() is true, since the index is not checked here. After an
        // option, the caller has to call valor() or semValor() before the next proximo(),
        // otherwise a value given with "=" stays pending.
        std::string a = args_[i_++];
        if (a.starts_with("--")) {
            // Splits at the first "=" only, so "--campo=Carteira=17" gives the option "--campo"
            // and keeps "Carteira=17" for the caller to split again.
            if (const auto igual = a.find('='); igual != std::string::npos) {
                pendente_ = a.substr(igual + 1);
                a.resize(igual);
            }
        }
        return a;
    }
    std::string valor(const std::string& opcao)
    {
        // Taking the pending value also clears it, so that fim() can become true. "--conta="
        // yields an empty value here, not the missing-value error.
        if (pendente_)
            return *std::exchange(pendente_, std::nullopt);
        if (i_ >= args_.size())
            throw ErroUso{"A opção " + opcao + " precisa de um valor."};
        // The next argument is taken as it stands, even if it begins with dashes.
        return args_[i_++];
    }
    // An option given "--flag=x" when it takes no value.
    void semValor(const std::string& opcao)
    {
        if (pendente_)
            throw ErroUso{"A opção " + opcao + " não leva valor."};
    }

private:
    // Borrowed from the caller, never copied.
    const std::vector<std::string>& args_;
    std::size_t i_;
    // The text after "=" of the option last returned by proximo(), held until valor() takes it.
    std::optional<std::string> pendente_;
};

// Today's date of the run, given back to the computer's clock when the run ends.
class HojeDaExecucao {
public:
    void definir(const std::string& texto)
    {
        // The text is checked before anything is changed, so a refused date leaves the current one
        // in place.
        const auto dia = LerData(texto);
        if (!dia)
            throw Recusa{"--hoje: \"" + texto + "\" não é uma data dd/mm/aaaa ou aaaa-mm-dd"};
        DefinirHoje(*dia);
    }
    // Runs on exceptions too, so a refused command does not leave its date behind for a later call
    // in the same process. It resets even if definir() was never called.
    ~HojeDaExecucao() { DefinirHoje(std::nullopt); }
};

std::string semPontuacao(std::string valor)
{
    // Lets postal codes and taxpayer numbers be typed in their usual form: "01310-100" becomes
    // "01310100".
    std::erase_if(valor, [](char c) { return c == '-' || c == '.' || c == '/'; });
    return valor;
}

// One value into the title, through the property table; a refusal names the option.
void atribuir(TbsTitulo& t, const std::string& opcao, const Propriedade& p, std::string valor)
{
    // Tested before the conversion, so a read-only property is refused as such whatever value was
    // given.
    if (p.SomenteLeitura())
        throw Recusa{opcao + ": " + p.caminho + " é somente leitura"};
    // Matching the end of the path covers these fields for whichever object of the title holds
    // them. Other properties keep their punctuation.
    if (p.caminho.ends_with(".CEP") || p.caminho.ends_with(".NumeroCPFCGC"))
        valor = semPontuacao(std::move(valor));
    try {
        ValorPropriedade v = ValorDeTexto(p, valor);
        if (p.tipo == TipoPropriedade::Linhas) { // each --campo Instrucoes=... adds a line
            // Writing replaces the whole list, so the present lines are read first and the new
            // ones appended. Two --campo options for the same list therefore leave both texts, in
            // command-line order.
            auto linhas = std::get<std::vector<std::string>>(p.ler(t));
            for (auto& linha : std::get<std::vector<std::string>>(v))
                linhas.push_back(std::move(linha));
            v = std::move(linhas);
        }
        p.escrever(t, v);
    } catch (const ErroCobranca& e) {
        // Puts the option's name before the component's message, so the user sees which argument
        // was refused.
        throw Recusa{opcao + ": " + e.what()};
    }
}

struct Atribuicao {
    // The label shown in a refusal; for --campo it includes the property's path.
    std::string opcao;
    // Points to the property's description and is not owned here.
    const Propriedade* propriedade;
    std::string valor;
};

void linha(std::ostream& out, std::string_view chave, std::string_view valor)
{
    out << chave << '=' << valor << '\n';
}

// The title's options of `codigo`, `pdf` and `imagem`; `extra` takes a command's own options
// (true when it took one).
struct OpcoesTitulo {
    // Kept in command-line order and applied in that order, so when a single-valued property is
    // given twice the later value is written last.
    std::vector<Atribuicao> atribuicoes;
    bool padrao = false;
    // Which required options were given, by their index in opcoesPropriedade.
    bool dadas[obrigatorias] = {};
    // Still raw text: it is only checked when the command hands it to HojeDaExecucao.
    std::optional<std::string> hoje;
};

// Only parses: no title is touched, so usage errors surface before any value is converted. With
// `exigir` false the caller must check `dadas` itself, as pdf does because --entrada can replace
// the title's options.
OpcoesTitulo lerOpcoesTitulo(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&, Argumentos&)>& extra, bool exigir = true)
{
    OpcoesTitulo o;
    auto& atribuicoes = o.atribuicoes;
    Argumentos a(args, 1);
    while (!a.fim()) {
        const std::string opcao = a.proximo();
        // The command's own options are offered first. When `extra` returns true it has already
        // taken the option's value, so nothing else may read it.
        if (extra && extra(opcao, a))
            continue;
        if (opcao == "--padrao") {
            a.semValor(opcao);
            o.padrao = true;
        } else if (opcao == "--cedente-7") {
            a.semValor(opcao);
            // A flag for the user, but stored as the text "True" so that it passes through the
            // same conversion as typed values.
            atribuicoes.push_back({opcao, ProcurarPropriedade("Cedente.Cedente7posicoes"), "True"});
        } else if (opcao == "--hoje") {
            o.hoje = a.valor(opcao);
        } else if (opcao == "--campo") {
            const std::string campo = a.valor(opcao);
            // The path ends at the first "=", so the value itself may contain more of them.
            const auto igual = campo.find('=');
            if (igual == std::string::npos)
                throw ErroUso{"--campo pede CAMINHO=VALOR: \"" + campo + "\""};
            const std::string caminho = campo.substr(0, igual);
            const Propriedade* p = ProcurarPropriedade(caminho);
            if (!p)
                throw ErroUso{"--campo: o título não tem a propriedade " + caminho};
            // Setting a required property this way does not mark it as given: "--campo
            // NossoNumero=123" still leaves --nosso-numero missing.
            atribuicoes.push_back({"--campo " + caminho, p, campo.substr(igual + 1)});
        } else {
            const OpcaoPropriedade* op = nullptr;
            for (const auto& x : opcoesPropriedade)
                if (x.opcao == opcao)
                    op = &x;
            if (!op)
                throw ErroUso{"A opção " + opcao + " não existe."};
            // The pointer's distance from the table's start is the entry's index: --vencimento is
            // entry 2 and sets dadas[2], while --agencia is entry 4 and is not tracked.
            if (const auto indice = static_cast<std::size_t>(op - opcoesPropriedade); indice < obrigatorias)
                o.dadas[indice] = true;
            atribuicoes.push_back({opcao, ProcurarPropriedade(op->caminho), a.valor(opcao)});
        }
    }
    if (exigir)
        for (std::size_t i = 0; i < obrigatorias; ++i)
            if (!o.dadas[i])
                throw ErroUso{"falta a opção " + std::string(opcoesPropriedade[i].opcao)};
    return o;
}

int codigo(const std::vector<std::string>& args, std::ostream& out)
{
    // An empty function as `extra`: codigo has no options beyond the shared ones.
    const OpcoesTitulo o = lerOpcoesTitulo(args, {});
    const bool padrao = o.padrao;
    const auto& hoje = o.hoje;
    const auto& atribuicoes = o.atribuicoes;
    HojeDaExecucao dia;
    // Done before the title is created and filled, so whatever asks for today in between already
    // gets the chosen date.
    if (hoje)
        dia.definir(*hoje);
    TbsTitulo t;
    for (const auto& x : atribuicoes)
        atribuir(t, x.opcao, *x.propriedade, x.valor);

    try {
        // The digit, the name and both forms of the line are obtained before the first write, so a
        // refusal from any of them leaves `out` empty.
        const TbsCobCodBar codigo = t.CodigoBarra();
        const std::string banco = t.CodigoBanco();
        const std::string digito = t.CalcularDigitoNossoNumero();
        const std::string nome = OperacaoDoBanco(banco, &ClasseBanco::GetNomeBanco, ChamadaBanco::NomeBanco)();
        const std::string digitos = codigo.LinhaDigitavelDigitos();
        const std::string formatada = codigo.LinhaDigitavel();
        linha(out, "banco", banco);
        linha(out, "nome_banco", nome);
        linha(out, "nosso_numero_dv", digito);
        // The barcode's 44 digits are bank (3), currency (1), general check digit (1), due-date
        // factor (4), value (10) and free field (25), hence offsets 5 and 19.
        linha(out, "fator", codigo.Codigo.substr(5, 4));
        linha(out, "campo_livre", codigo.Codigo.substr(19));
        linha(out, "codigo_barras", codigo.Codigo);
        linha(out, "linha_digitavel", digitos);
        linha(out, "linha_formatada", formatada);
        if (padrao)
            linha(out, "padrao_barras", codigo.MontarBarras());
    } catch (const ErroCobranca& e) {
        throw Recusa{e.what()};
    }
    return 0;
}

// Qt's fonts and painting need a GUI application; the console draws offscreen, never on a display.
void garantirAplicacaoGrafica()
{
    // An application that already exists in the process is reused, as Qt allows only one at a
    // time.
    if (QCoreApplication::instance())
        return;
    // A platform chosen in the environment is respected; offscreen applies only when the variable
    // is unset or empty.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv for its whole life, so they must be static
    // like the application itself.
    static int argc = 1;
    static char nome[] = "kelvo-boleto";
    static char* argv[] = {nome, nullptr};
    static QGuiApplication app(argc, argv);
}

std::unique_ptr<TbsTitulo> tituloDasOpcoes(const OpcoesTitulo& o)
{
    auto t = std::make_unique<TbsTitulo>();
    for (const auto& x : o.atribuicoes)
        atribuir(*t, x.opcao, *x.propriedade, x.valor);
    return t;
}

std::string exigirSaida(const std::optional<std::string>& saida)
{
    // "--saida=" with nothing after it counts as missing too.
    if (!saida || saida->empty())
        throw ErroUso{"falta a opção --saida"};
    return *saida;
}

int pdf(const std::vector<std::string>& args, std::ostream& out)
{
    std::optional<std::string> saida, entrada;
    const OpcoesTitulo o = lerOpcoesTitulo(
        args,
        [&](const std::string& opcao, Argumentos& a) {
            if (opcao == "--saida")
                saida = a.valor(opcao);
            else if (opcao == "--entrada")
                entrada = a.valor(opcao);
            else
                return false;
            return true;
        },
        false);
    const std::string destino = exigirSaida(saida);
    // Only options that set properties conflict with --entrada. --hoje and --padrao are not in
    // this list, so they may accompany it.
    if (entrada && !o.atribuicoes.empty())
        throw ErroUso{"--entrada não vai junto com as opções de um título (" + o.atribuicoes.front().opcao
                      + "): os títulos vêm do arquivo"};
    // The check skipped by passing false above, made here once it is known that no input file was
    // given.
    if (!entrada)
        for (std::size_t i = 0; i < obrigatorias; ++i)
            if (!o.dadas[i])
                throw ErroUso{"falta a opção " + std::string(opcoesPropriedade[i].opcao) + " (ou --entrada)"};
    HojeDaExecucao dia;
    if (o.hoje)
        dia.definir(*o.hoje);
    // `cobranca` or `unico` owns the titles, while `lista` only points to them, so the owners must
    // stay alive and unchanged until the pages are made.
    TbsCobranca cobranca;
    std::unique_ptr<TbsTitulo> unico;
    std::vector<TbsTitulo*> lista;
    if (entrada) {
        std::string erro;
        if (!LerEntradaTitulos(*entrada, cobranca, erro))
            throw Recusa{erro};
        if (cobranca.Titulos.Count() == 0)
            throw Recusa{*entrada + ": não há nenhuma seção [titulo]"};
        for (int i = 0; i < cobranca.Titulos.Count(); ++i)
            lista.push_back(&cobranca.Titulos.Items(i));
    } else {
        unico = tituloDasOpcoes(o);
        lista.push_back(unico.get());
    }
    // Has to come before the pages are laid out, since fonts already need the application.
    garantirAplicacaoGrafica();
    try {
        const report::Document doc = PaginasDosBoletos(lista);
        GravarPDF(doc, destino);
        // Reported only after the PDF was written, so these lines mean that the file exists.
        linha(out, "arquivo", destino);
        linha(out, "boletos", std::to_string(lista.size()));
        linha(out, "paginas", std::to_string(doc.pageCount()));
    } catch (const ErroCobranca& e) {
        throw Recusa{e.what()};
    }
    return 0;
}

int imagem(const std::vector<std::string>& args, std::ostream& out)
{
    std::optional<std::string> saida;
    double dpi = 96;
    bool ficha = false;
    std::optional<int> pagina;
    const OpcoesTitulo o = lerOpcoesTitulo(args, [&](const std::string& opcao, Argumentos& a) {
        if (opcao == "--saida") {
            saida = a.valor(opcao);
        } else if (opcao == "--ficha") {
            a.semValor(opcao);
            ficha = true;
        } else if (opcao == "--pagina") {
            const std::string v = a.valor(opcao);
            // The length and digit tests come first, so std::stoi converts at most two digits and
            // cannot overflow. The highest page number accepted is 99.
            if (v.size() > 2 || !base::text::isDigits(v) || std::stoi(v) < 1)
                throw ErroUso{"--pagina pede o número de uma página: \"" + v + "\""};
            pagina = std::stoi(v);
        } else if (opcao == "--dpi") {
            const std::string v = a.valor(opcao);
            char* fim = nullptr;
            dpi = std::strtod(v.c_str(), &fim);
            // A non-null character at `fim` means trailing text, as in "96x". An empty text has to
            // be tested apart because there `fim` sits on the terminator. Writing the range as a
            // negated condition also refuses "nan", whose comparisons are all false.
            if (v.empty() || *fim || !(dpi >= 24 && dpi <= 1200))
                throw ErroUso{"--dpi pede um número de 24 a 1200: \"" + v + "\""};
        } else
            return false;
        return true;
    });
    const std::string destino = exigirSaida(saida);
    // Checked after parsing, so the order of the two options does not matter.
    if (ficha && pagina)
        throw ErroUso{"--ficha e --pagina não vão juntas: a ficha de compensação não é uma página"};
    HojeDaExecucao dia;
    if (o.hoje)
        dia.definir(*o.hoje);
    auto t = tituloDasOpcoes(o);
    garantirAplicacaoGrafica();
    QImage img;
    try {
        if (ficha)
            img = ImagemFichaCompensacao(*t, dpi);
        else if (pagina.value_or(1) == 1)
            img = ImagemBoleto(*t, dpi);
        else {
            const report::Document doc = PaginasDoBoleto(*t);
            // The page count is known only after layout. This test must precede the indexing
            // below, where page 2 is pages[1].
            if (*pagina > doc.pageCount())
                throw Recusa{"o boleto tem " + std::to_string(doc.pageCount()) + " página(s); não há a página "
                             + std::to_string(*pagina)};
            img = report::PagePainter::toImage(doc.pages[static_cast<std::size_t>(*pagina - 1)], dpi, true);
        }
    } catch (const ErroCobranca& e) {
        throw Recusa{e.what()};
    }
    // QSaveFile writes to a temporary file and replaces the destination only on commit, so a
    // failed encoding or write leaves an existing image untouched.
    QSaveFile arquivo(QString::fromStdString(destino));
    if (!arquivo.open(QIODevice::WriteOnly) || !img.save(&arquivo, "PNG") || !arquivo.commit())
        throw Recusa{"não foi possível gravar o arquivo \"" + destino + "\": " + arquivo.errorString().toStdString()};
    linha(out, "arquivo", destino);
    linha(out, "largura", std::to_string(img.width()));
    linha(out, "altura", std::to_string(img.height()));
    return 0;
}

std::string umDigito(char c)
{
    return std::string(1, c);
}

int valida(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string texto;
    std::optional<std::string> hoje;
    Argumentos a(args, 1);
    bool algum = false;
    while (!a.fim()) {
        // Options and text may be mixed: whatever does not begin with two dashes joins the text to
        // be checked.
        const std::string arg = a.proximo();
        if (arg == "--hoje") {
            hoje = a.valor(arg);
        } else if (arg.starts_with("--")) {
            throw ErroUso{"A opção " + arg + " não existe."};
        } else {
            // A line typed as its five fields may come as five arguments.
            texto += (algum ? " " : "") + arg;
            algum = true;
        }
    }
    if (!algum)
        throw ErroUso{"valida pede o código de barras ou a linha digitável"};
    HojeDaExecucao dia;
    if (hoje)
        dia.definir(*hoje);

    std::string d;
    for (char c : texto) {
        // Only dots and spaces, the separators of the printed line, are dropped; a hyphen or a
        // letter refuses the whole text.
        if (c == '.' || c == ' ')
            continue;
        if (c < '0' || c > '9')
            throw Recusa{"\"" + texto + "\" tem caracteres que não são dígitos, pontos nem espaços"};
        d += c;
    }
    // This must precede the indexed reads below, which rely on at least 44 digits. An empty
    // argument also ends here, with 0 digits.
    if (d.size() != 44 && d.size() != 47)
        throw Recusa{"Informe 44 dígitos (código de barras) ou 47 (linha digitável); foram informados "
                     + std::to_string(d.size())};
    if (d[0] == '8')
        throw Recusa{"Linha de arrecadação (começa com 8): não é um boleto de cobrança"};
    // Bank and currency take the first four digits in both forms, so this test works before the
    // form is told apart.
    if (d[3] != '9')
        throw Recusa{"Moeda " + umDigito(d[3]) + ": um boleto de cobrança é em reais (moeda 9)"};

    const bool ehLinha = d.size() == 47;
    std::vector<std::string> falhas;
    // Collects mismatches instead of stopping at the first, so one run reports every wrong check
    // digit.
    const auto conferir = [&](const std::string& campo, const std::string& esperado, char informado) {
        if (esperado != umDigito(informado))
            falhas.push_back(campo + ": dígito verificador " + esperado + " esperado, " + umDigito(informado) + " informado");
    };
    std::string codigo = d;
    if (ehLinha) {
        // In the 47 digits, field 1 is digits 0 to 8 with its check digit at 9, field 2 is 10 to
        // 19 with 20, and field 3 is 21 to 30 with 31. A barcode has no such digits, so they are
        // checked only for a typed line.
        conferir("Campo 1", CalcularModulo10(std::string_view(d).substr(0, 9)), d[9]);
        conferir("Campo 2", CalcularModulo10(std::string_view(d).substr(10, 10)), d[20]);
        conferir("Campo 3", CalcularModulo10(std::string_view(d).substr(21, 10)), d[31]);
        codigo = TbsCobCodBar::CodigoDaLinhaDigitavel(d);
    }
    // The general digit is computed over the other 43 digits, so position 4 is left out: 4 digits
    // before it and 39 after. For a typed line it is checked on the converted code.
    conferir(ehLinha ? "Campo 4 (dígito geral)" : "Dígito geral (posição 5)",
             TbsCobCodBar::CalcularDigitoGeral(codigo.substr(0, 4) + codigo.substr(5)), codigo[4]);
    // Returns the status directly rather than throwing, because a Recusa carries one message and
    // there may be several. Nothing has been written to `out` yet.
    if (!falhas.empty()) {
        for (const auto& f : falhas)
            err << "kelvo-boleto: " << f << '\n';
        return 1;
    }

    const TbsCobCodBar c(codigo);
    const int fator = std::stoi(codigo.substr(5, 4));
    // The four-digit factor is resolved relative to today, which is why --hoje can change the date
    // shown. Having no date is a normal result, printed as "sem vencimento".
    const auto vencimento = DataDoFatorVencimento(fator, Hoje());
    linha(out, "entrada", ehLinha ? "linha_digitavel" : "codigo_barras");
    linha(out, "banco", codigo.substr(0, 3));
    linha(out, "moeda", codigo.substr(3, 1));
    linha(out, "dv_geral", codigo.substr(4, 1));
    linha(out, "fator", codigo.substr(5, 4));
    linha(out, "vencimento", vencimento ? vencimento->toBrDate() : "sem vencimento");
    // Ten digits of cents: "0000123456" is 123456 cents, or 1234.56. Ten digits can exceed a
    // 32-bit int, hence std::stoll.
    linha(out, "valor", base::Money::fromCents(std::stoll(codigo.substr(9, 10))).format(2, ','));
    linha(out, "campo_livre", codigo.substr(19));
    linha(out, "codigo_barras", codigo);
    // Both forms are rebuilt from the barcode, so the output has the same lines whichever form was
    // typed.
    linha(out, "linha_digitavel", c.LinhaDigitavelDigitos());
    linha(out, "linha_formatada", c.LinhaDigitavel());
    return 0;
}

} // namespace

// Returns 0 when done, 1 when the input was refused and 2 for a wrong command line.
int boletoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    RegistrarBancos();
    try {
        if (args.empty())
            throw ErroUso{"Falta o comando: codigo, valida, remessa, retorno, pdf ou imagem."};
        if (args[0] == "-h" || args[0] == "--help") {
            imprimirAjuda(out, {});
            return 0;
        }
        const bool comandoConhecido = std::ranges::any_of(ajudas, [&](const AjudaComando& a) { return a.comando == args[0]; });
        // Help is looked for among all the remaining arguments, so "codigo --banco 001 --help"
        // prints help instead of complaining about missing options. An unknown command skips this
        // and is refused below, even with --help.
        if (comandoConhecido && std::any_of(args.begin() + 1, args.end(), [](const std::string& a) { return a == "-h" || a == "--help"; })) {
            imprimirAjuda(out, args[0]);
            return 0;
        }
        if (args[0] == "codigo")
            return codigo(args, out);
        if (args[0] == "valida")
            return valida(args, out, err);
        // These two expect the arguments after the command's name, so it is cut off here; the
        // local commands get the full list and start at index 1.
        if (args[0] == "remessa")
            return remessaMain({args.begin() + 1, args.end()}, out, err);
        if (args[0] == "retorno")
            return retornoMain({args.begin() + 1, args.end()}, out, err);
        if (args[0] == "pdf")
            return pdf(args, out);
        if (args[0] == "imagem")
            return imagem(args, out);
        throw ErroUso{"O comando " + args[0] + " não existe."};
    } catch (const ErroUso& e) {
        err << "kelvo-boleto: " << e.mensagem << '\n' << uso << '\n';
        return 2;
    } catch (const Recusa& e) {
        err << "kelvo-boleto: " << e.mensagem << '\n';
        return 1;
    } catch (const std::exception& e) {
        // Catches what the commands did not translate themselves, such as a standard library
        // exception, and reports it as a refusal without the usage line.
        err << "kelvo-boleto: " << e.what() << '\n';
        return 1;
    }
}

} // namespace tools
