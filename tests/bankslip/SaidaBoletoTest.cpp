// Preview, printing, PDF and pictures of a slip, through test doubles of printers and preview;
// the bars read back from the pictures; the variants' fillings.
#include "BoletoDeTeste.h"

#include "bankslip/boleto/Preenchimento.h"
#include "bankslip/boleto/Saida.h"

#include "report/Interleaved2of5.h"
#include "report/PagePainter.h"
#include "report/TextDump.h"
#include "testsupport/FormSnapshot.h"
#include "testsupport/PdfTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace bankslip;

namespace {

// A complete title of bank 341 (the generic layout).
TituloTeste Boleto341(const std::vector<std::pair<const char*, const char*>>& mais = {})
{
    // The extra pairs are appended after these two. A test that passes NossoNumero again, such as
    // "0", counts on the later pair replacing 123.
    std::vector<std::pair<const char*, const char*>> e = {{"Cedente.ContaBancaria.CodigoAgencia", "0057"},
                                                           {"NossoNumero", "123"}};
    e.insert(e.end(), mais.begin(), mais.end());
    return BoletoDeTeste("341", e);
}

// What the doubles saw: how often each was called, and the printer and title of the last call.
struct Registro {
    int impressos = 0;
    int visualizados = 0;
    QString impressora;
    QString titulo;
};

// Printers and preview that only record what they were asked.
class ComDuble : public ::testing::Test {
protected:
    // Installs the doubles before each test. They capture this and read the fixture's members when
    // called, so a test can change impressoras or padrao halfway and the next print sees the new
    // value.
    void SetUp() override
    {
        // a temporary folder of this test's own: the tests run side by side at the same fixed time
        tmpAntes = qgetenv("TMPDIR");
        // The output folder is derived from TMPDIR, so this must be set before anything generates
        // a PDF.
        qputenv("TMPDIR", tmp.path().toUtf8());
        AmbienteSaida a;
        a.impressoras = [this] { return impressoras; };
        a.impressoraPadrao = [this] { return padrao; };
        a.imprimir = [this](const report::Document& d, const QString& i) {
            ++r.impressos;
            r.impressora = i;
            r.titulo = d.title;
        };
        a.visualizar = [this](const report::Document& d) {
            ++r.visualizados;
            r.titulo = d.title;
        };
        DefinirAmbiente(a);
        gerados.clear();
    }
    void TearDown() override
    {
        // The doubles point into this fixture, so the system's own environment has to be back
        // before the object is destroyed.
        DefinirAmbiente(AmbienteDoSistema());
        for (const auto& g : gerados)
            QFile::remove(QString::fromStdString(g));
        // An empty value stands for a variable that was not set, so it is removed rather than
        // restored as an empty string.
        if (tmpAntes.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpAntes);
    }
    // Generates a PDF and notes its path for TearDown to delete. If GerarPDF throws, nothing is
    // noted, which is why the tests of refusals count the files in the folder instead. The
    // messages are dropped here; a test that needs them calls GerarPDF directly.
    std::string gerar(TbsTitulo& t, const std::string& op, const std::string& origem = "A")
    {
        std::vector<std::string> msg;
        std::string c = GerarPDF(t, op, origem, msg);
        gerados.push_back(c);
        return c;
    }
    // Deleted with its contents when the fixture is destroyed, which comes after TearDown has put
    // TMPDIR back.
    QTemporaryDir tmp;
    QByteArray tmpAntes;
    // Two names contain "pdf", in different case, so that the choice of a PDF printer has both a
    // match in lower case and a second candidate to pass over.
    QStringList impressoras{u8("HP LaserJet"), u8("Impressora-pdf"), u8("Outra PDF")};
    QString padrao = u8("HP LaserJet");
    Registro r;
    std::vector<std::string> gerados;
};

// The digits that the bars of one row of a one-bit picture give (Interleaved 2 of 5).
std::string LerBarras(const QImage& img, int linha)
{
    std::vector<int> runs;
    int x = 0;
    // Skips the white margin on the left, and the next loop the one on the right, so that the
    // first and last runs are bars and not quiet zone.
    while (x < img.width() && qGray(img.pixel(x, linha)) >= 128)
        ++x;
    int fim = img.width() - 1;
    while (fim > x && qGray(img.pixel(fim, linha)) >= 128)
        --fim;
    // Collects the widths in pixels of alternating black and white runs. The first is black, so
    // even indexes are bars and odd ones are spaces.
    while (x <= fim) {
        const bool preto = qGray(img.pixel(x, linha)) < 128;
        int n = 0;
        while (x <= fim && (qGray(img.pixel(x, linha)) < 128) == preto) {
            ++n;
            ++x;
        }
        runs.push_back(n);
    }
    // Start and stop patterns alone make 4 + 3 = 7 runs. Leaving here also keeps an all-white row
    // away from minmax_element, whose result on an empty range must not be dereferenced.
    if (runs.size() < 7)
        return "(sem barras)";
    const auto [mn, mx] = std::minmax_element(runs.begin(), runs.end());
    // Runs wider than the midpoint between the thinnest and the thickest count as wide. At 300 dpi
    // a narrow bar of 0.254 mm is 3 pixels and a wide one of 0.762 mm is 9, so the limit is 6.
    // Taking it from the picture itself makes the reader independent of the resolution.
    const double limite = (*mn + *mx) / 2.0;
    std::string p;
    for (int r : runs)
        p += r > limite ? '1' : '0';
    // Four narrow runs start the code and wide, narrow, narrow end it; between them each pair of
    // digits takes ten runs. A code of 44 digits thus has 4 + 22 * 10 + 3 = 227 runs.
    if (!p.starts_with("0000") || !p.ends_with("100") || (p.size() - 7) % 10 != 0)
        return "(padrão inválido " + p + ")";
    // The five elements of each digit from 0 to 9, with 1 for wide; two of the five are wide in
    // each.
    static const char* digitos[] = {"00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010"};
    // An unknown pattern becomes '?', so a misread shows up in the comparison of the codes instead
    // of being lost.
    auto digito = [&](const std::string& w) -> char {
        for (int d = 0; d < 10; ++d)
            if (w == digitos[d])
                return static_cast<char>('0' + d);
        return '?';
    };
    std::string out;
    // The bars of a group of ten give the first digit of the pair and the spaces the second. For
    // 1001000011 the even places give 10001, which is 1, and the odd ones 01001, which is 2, so
    // "12" is read.
    for (std::size_t i = 4; i + 10 <= p.size() - 3; i += 10) {
        std::string a, b;
        for (int k = 0; k < 5; ++k) {
            a += p[i + 2 * k];
            b += p[i + 2 * k + 1];
        }
        out += digito(a);
        out += digito(b);
    }
    return out;
}

// The number each bank's slip is built with: 17 digits beginning with 14 for bank 104, a short one
// for the others.
const char* NossoDoBanco(const char* banco)
{
    return std::string_view(banco) == "104" ? "14000000000000001" : "123";
}

// Finds the first bar code in page order, or null when there is none. The pointer leads into doc,
// so the document must outlive it and its pages must not change meanwhile.
const report::Primitive* barrasDe(const report::Document& doc)
{
    for (const auto& p : doc.pages)
        for (const auto& pr : p.primitives)
            if (pr.kind == report::Primitive::Kind::Bars)
                return &pr;
    return nullptr;
}

TEST_F(ComDuble, GerarPDFImprimeVisualizaOuSoGrava)
{
    struct {
        const char* op;
        // "I" and "Imprimir" print, "V" previews; an unknown or empty operation still has to write
        // the file without calling either double.
        int impressos, visualizados;
    } casos[] = {{"I", 1, 0}, {"Imprimir", 1, 0}, {"V", 0, 1}, {"X", 0, 0}, {"", 0, 0}};
    for (const auto& c : casos) {
        TituloTeste t = Boleto341();
        // Clears the counters, which would otherwise add up from one case to the next.
        r = {};
        const std::string caminho = gerar(t, c.op);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(caminho))) << c.op;
        EXPECT_EQ(r.impressos, c.impressos) << c.op;
        EXPECT_EQ(r.visualizados, c.visualizados) << c.op;
        if (c.impressos || c.visualizados) {
            EXPECT_EQ(r.titulo, u8(" Cobrança - NF9  Banco Itaú S.A. - Sacado: José da Silva"));
        }
    }
}

// With origin A the default printer is used as it is. With origin B the one expected is
// "Impressora-pdf", the first in the list with "pdf" in its name, and the default again once the
// list holds no such printer.
TEST_F(ComDuble, OrigemAMantemAImpressoraEOutraEscolheAdePDF)
{
    TituloTeste t = Boleto341();
    gerar(t, "I", "A");
    EXPECT_EQ(r.impressora, u8("HP LaserJet"));
    gerar(t, "I", "B");
    EXPECT_EQ(r.impressora, u8("Impressora-pdf"));
    impressoras = {u8("HP LaserJet")};
    gerar(t, "I", "B");
    EXPECT_EQ(r.impressora, u8("HP LaserJet"));
}

TEST_F(ComDuble, NomeDoArquivoPastaPropriaESufixoQuandoExiste)
{
    TituloTeste t = Boleto341();
    // The name is "Tit", the nosso número, the document number and the fixed test time, 14/12/2026
    // 17:26:39, run together.
    EXPECT_EQ(MontarNomeArquivoPDF(t), "Tit123NF914122026172639.pdf");
    t.NumeroDocumento = "NF/9";
    t.NossoNumero = "12";
    EXPECT_EQ(MontarNomeArquivoPDF(t), "Tit12NF_914122026172639.pdf");
    // Each dot and slash becomes an underscore, so "../x" turns into "___x" and a document number
    // cannot lead out of the folder.
    t.NumeroDocumento = "../x";
    EXPECT_EQ(MontarNomeArquivoPDF(t), "Tit12___x14122026172639.pdf");
    t.NumeroDocumento = "NF9";
    t.NossoNumero = "123";
    // The clock stands still in the tests, so the second file would get the same name as the
    // first. It must receive the suffix _2 and leave the first one in place.
    const std::string primeiro = gerar(t, "X");
    const std::string segundo = gerar(t, "X");
    EXPECT_EQ(QFileInfo(QString::fromStdString(primeiro)).fileName(), u8("Tit123NF914122026172639.pdf"));
    EXPECT_EQ(QFileInfo(QString::fromStdString(segundo)).fileName(), u8("Tit123NF914122026172639_2.pdf"));
    const std::string pasta = PastaPDF();
    EXPECT_EQ(QFileInfo(QString::fromStdString(primeiro)).absolutePath().toStdString(), pasta);
    // The folder's name ends in the effective user id, so users who share a temporary folder get
    // separate ones.
    EXPECT_EQ(pasta, tmp.path().toStdString() + "/kelvo-boletos-" + std::to_string(::geteuid()));
    struct stat st {};
    ASSERT_EQ(::stat(pasta.c_str(), &st), 0);
    // Only the owner may have any rights on the folder, since the slips hold personal data.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ComDuble, MensagemInstrucaoDeCadaLeiaute)
{
    const std::vector<std::pair<const char*, const char*>> instr = {
        {"GeraObsevacaoPadraoVariaveis", "1"}, {"DataProtesto", "30/12/2026"}, {"Instrucoes", "Linha própria"}};
    struct {
        const char* banco;
        int registrada;
    } casos[] = {{"341", 1}, {"021", 1}, {"104", 1}, {"399", 0}};
    for (const auto& c : casos) {
        // A copy for each case, as the bank's own pairs are appended to it.
        auto e = instr;
        e.emplace_back("Cedente.ContaBancaria.DigitoConta", "12");
        e.emplace_back("CobrancaRegistrada", c.registrada ? "1" : "0");
        e.emplace_back("NossoNumero", NossoDoBanco(c.banco));
        TituloTeste t = BoletoDeTeste(c.banco, e);
        // The old entry must be gone afterwards: GerarPDF replaces the list it receives and does
        // not append to it.
        std::vector<std::string> msg = {"antiga"};
        gerados.push_back(GerarPDF(t, "X", "A", msg));
        EXPECT_EQ(msg, (std::vector<std::string>{"Protestar em 30/12/2026", "Linha própria"})) << c.banco;
    }
}

TEST_F(ComDuble, PDFComUmaPaginaPorPaginaEaLinhaDigitavel)
{
    if (!report::testing::havePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    TituloTeste t = Boleto341();
    // Taken before the PDF exists and then looked for in the text extracted from it, so the line
    // must be printed as text and in one piece.
    const std::string linha = t.CodigoBarra().LinhaDigitavel();
    const std::string um = gerar(t, "X");
    QString texto = report::testing::pdfText(QString::fromStdString(um));
    EXPECT_EQ(report::testing::pdfPageCount(texto), 1);
    EXPECT_TRUE(texto.contains(QString::fromStdString(linha))) << texto.toStdString();
    // The delivery receipt and the registration form bring the slip to four parts, which no longer
    // fit on one page.
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    texto = report::testing::pdfText(QString::fromStdString(gerar(t, "X")));
    EXPECT_EQ(report::testing::pdfPageCount(texto), 2);
    EXPECT_TRUE(texto.contains(u8("Comprovante de Entrega")));
}

TEST_F(ComDuble, RecusasNaoDeixamArquivoEImprimirSemImpressora)
{
    const std::string pasta = PastaPDF();
    // Counted before the refused calls, since comparing the two counts reveals a file left behind
    // without knowing its name.
    const auto antes = QDir(QString::fromStdString(pasta)).entryList(QDir::Files).size();
    TituloTeste t = Boleto341();
    // A title without a due date has to be refused; the wording of that error is left open, unlike
    // the next one.
    t.DataVencimento = base::DateTime();
    std::vector<std::string> msg;
    EXPECT_NE(MensagemDe([&] { GerarPDF(t, "I", "A", msg); }), "(nenhum erro)");
    t = Boleto341({{"NossoNumero", "0"}});
    EXPECT_EQ(MensagemDe([&] { GerarPDF(t, "I", "A", msg); }), "Nosso Número em branco ou Inválido (0)!");
    EXPECT_EQ(QDir(QString::fromStdString(pasta)).entryList(QDir::Files).size(), antes);
    EXPECT_EQ(r.impressos, 0);

    // Without a default printer Imprimir must refuse, although impressoras still holds three
    // names: it does not pick one by itself.
    padrao.clear();
    TituloTeste u = Boleto341();
    EXPECT_EQ(MensagemDe([&] { Imprimir(u); }), "Nenhuma impressora disponível");
    padrao = u8("HP LaserJet");
    Imprimir(u);
    EXPECT_EQ(r.impressora, u8("HP LaserJet"));
    Visualizar(u);
    EXPECT_EQ(r.visualizados, 1);
    EXPECT_EQ(r.titulo, u8(" Cobrança - NF9  Banco Itaú S.A. - Sacado: José da Silva"));
}

// Works without the fixture, because it needs to prepare the folder itself before PastaPDF sees
// it; so it also saves and restores TMPDIR on its own.
TEST(SaidaPasta, PastaDeOutroModoOuTemporariaAusenteRecusadas)
{
    PrepararAmbienteDeTeste();
    QTemporaryDir raiz;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", raiz.path().toUtf8());
    const std::string pasta = raiz.path().toStdString() + "/kelvo-boletos-" + std::to_string(::geteuid());
    // The mode given to mkdir is reduced by the process's umask, so the chmod that follows makes
    // sure of exactly 0755, which others can read.
    ASSERT_EQ(::mkdir(pasta.c_str(), 0755), 0);
    ::chmod(pasta.c_str(), 0755);
    EXPECT_EQ(MensagemDe([] { PastaPDF(); }), "A pasta \"" + pasta + "\" pode ser lida ou gravada por outros usuários");
    ::rmdir(pasta.c_str());
    ::symlink("/", pasta.c_str());
    // The link leads to "/", which is a folder. Expecting a refusal here requires the check to
    // look at the link itself and not at its target.
    EXPECT_EQ(MensagemDe([] { PastaPDF(); }), "A pasta \"" + pasta + "\" não é uma pasta");
    qputenv("TMPDIR", (raiz.path() + u8("/nao-existe")).toUtf8());
    EXPECT_EQ(MensagemDe([] { PastaPDF(); }), "A pasta temporária \"" + raiz.path().toStdString() + "/nao-existe\" não existe");
    if (antes.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", antes);
}

TEST(SaidaImagem, ImagemBoletoDoLeiauteEscolhidoEmUmBit)
{
    struct {
        const char* banco;
        int registrada;
        TipoLeiaute tipo;
    } casos[] = {{"341", 1, TipoLeiaute::Generico}, {"104", 1, TipoLeiaute::Banco104},
                 {"021", 1, TipoLeiaute::Banco021}, {"399", 0, TipoLeiaute::SemRegistro}};
    for (const auto& c : casos) {
        TituloTeste t = BoletoDeTeste(c.banco, {{"Cedente.ContaBancaria.DigitoConta", "12"},
                                                {"NossoNumero", NossoDoBanco(c.banco)},
                                                {"CobrancaRegistrada", c.registrada ? "1" : "0"}});
        const QImage img = ImagemBoleto(t);
        // An A4 page of 210 by 297 mm at 96 dpi: 793.7 and 1122.5 pixels, rounded up.
        EXPECT_EQ(img.size(), QSize(794, 1123)) << c.banco;
        EXPECT_EQ(img.depth(), 1);
        // The static casts below are valid because CriarLeiaute receives the same type that
        // selects the branch.
        std::unique_ptr<TBoleto> l = CriarLeiaute(c.tipo);
        TBoleto generico;
        if (c.tipo == TipoLeiaute::Generico)
            PrepararBoleto(t, *l);
        else if (c.tipo == TipoLeiaute::Banco104)
            PrepararBoleto104(t, static_cast<TBoleto104&>(*l));
        else if (c.tipo == TipoLeiaute::Banco021)
            PrepararBoleto021(t, static_cast<TBoleto021&>(*l));
        else
            PrepararBoletoSemRegistro(t, static_cast<TBoletoSemRegistro&>(*l));
        // Pixel for pixel, the picture must equal the page of the layout expected for this bank,
        // prepared here directly and drawn at the same resolution.
        EXPECT_EQ(img, report::PagePainter::toImage(PrepararPaginas(*l).pages[0], 96, true)) << c.banco;
        // The generic layout filled with the same title must look different; otherwise the
        // comparison above could not tell which layout had been chosen.
        if (c.tipo != TipoLeiaute::Generico) {
            PrepararBoleto(t, generico);
            EXPECT_NE(img, report::PagePainter::toImage(PrepararPaginas(generico).pages[0], 96, true)) << c.banco;
        }
    }
}

TEST(SaidaImagem, FichaDeCompensacaoInteiraEBarrasLidasDeVolta)
{
    // Runs with two parts and then with four, as the compensation slip must be cut out whole
    // wherever the other parts put it.
    for (bool quatro : {false, true}) {
        TituloTeste t = Boleto341();
        if (quatro) {
            t.ImprimeComprovanteEntrega = aSim;
            t.ImprimeFichaRegistro = tSim;
        }
        const std::string codigo = t.CodigoBarra().Codigo;
        const QImage ficha = ImagemFichaCompensacao(t);
        // 378 pixels at 96 dpi are 100 mm, the height of the band.
        EXPECT_EQ(ficha.size(), QSize(794, 378));
        // the bars stand 316 layout pixels below the band's top, 13 mm high
        EXPECT_EQ(LerBarras(ficha, 316 + 25), codigo);
        const QImage ficha300 = ImagemFichaCompensacao(t, 300);
        // The row is scaled from the layout's 96 dpi: (316 + 25) * 300 / 96 gives 1065. The 25
        // pixels lead to about the middle of the bars, as 13 mm are some 49 pixels.
        EXPECT_EQ(LerBarras(ficha300, static_cast<int>((316 + 25) * 300 / 96.0)), codigo);
    }
    TituloTeste t = Boleto341();
    const report::Document doc = PaginasDoBoleto(t);
    const QImage pagina = report::PagePainter::toImage(doc.pages[0], 300, true);
    const report::Primitive* b = barrasDe(doc);
    ASSERT_NE(b, nullptr);
    // Reads the row 6.5 mm below the top of the bars, halfway down their 13 mm, converted from
    // millimetres to pixels at 300 dpi.
    EXPECT_EQ(LerBarras(pagina, static_cast<int>((b->rectMm.top() + 6.5) * 300 / 25.4)), t.CodigoBarra().Codigo);
}

TEST(SaidaBarras, ZintDaOPadraoDeMontarBarras)
{
    for (const char* codigo : {"", "12345", "1234", "34191101600000123451091234567800057123457000",
                               "00199131200000999990000001234567000000000118"}) {
        const TbsCobCodBar c{codigo};
        // Both sides are compared as patterns of wide and narrow elements, so the size passed
        // here, 0.254 mm by 13 mm, plays no part in the result.
        const QString zint = report::barPattern(report::interleaved2of5(QString::fromLatin1(codigo), 0.254, 13));
        // No code must give no bars at all from the report library, so the empty case is compared
        // with an empty string and not with MontarBarras.
        EXPECT_EQ(zint.toStdString(), *codigo ? c.MontarBarras() : std::string()) << codigo;
    }
}

TEST(SaidaBarras, TamanhosFebrabanEZonaLivre)
{
    struct {
        const char* banco;
        int registrada;
    } casos[] = {{"341", 1}, {"104", 1}, {"399", 0}, {"021", 1}};
    for (const auto& c : casos) {
        TituloTeste t = BoletoDeTeste(c.banco, {{"Cedente.ContaBancaria.DigitoConta", "12"},
                                                {"NossoNumero", NossoDoBanco(c.banco)},
                                                {"CobrancaRegistrada", c.registrada ? "1" : "0"}});
        const report::Document doc = PaginasDoBoleto(t);
        const report::Primitive* b = barrasDe(doc);
        ASSERT_NE(b, nullptr) << c.banco;
        // Begins with inverted limits, so the first bar sets all four and the others widen them.
        double esquerda = 1e9, direita = -1e9, topo = 1e9, base = -1e9;
        for (const QRectF& r : b->bars) {
            // Only two widths may occur, one module of 0.254 mm or three of them, 0.762 mm.
            EXPECT_TRUE(std::abs(r.width() - 0.254) < 0.001 || std::abs(r.width() - 0.762) < 0.001) << r.width();
            EXPECT_NEAR(r.height(), 13, 0.001);
            esquerda = std::min(esquerda, r.left());
            direita = std::max(direita, r.right());
            topo = std::min(topo, r.top());
            base = std::max(base, r.bottom());
        }
        // For 44 digits: 4 modules of start, 22 pairs of 18 and 5 of stop make 405 modules, and
        // 405 * 0.254 = 102.87 mm.
        EXPECT_NEAR(direita - esquerda, 102.87, 0.001) << c.banco;
        EXPECT_NEAR(esquerda, b->rectMm.left(), 1e-9);
        for (const auto& p : doc.pages.back().primitives) {
            // The bar code itself and texts with nothing to print cannot disturb the quiet zone.
            if (&p == b || (p.kind == report::Primitive::Kind::Text && p.text.isEmpty()))
                continue;
            // A rectangle may have a negative width or height, which would upset the comparisons
            // of its edges below.
            const QRectF r = p.rectMm.normalized();
            // An element breaks the quiet zone only when both hold: it shares some height with the
            // bars and comes within 5 mm of their left or right end.
            const bool altura = r.bottom() > topo && r.top() < base;
            const bool perto = r.right() > esquerda - 5 && r.left() < direita + 5;
            EXPECT_FALSE(altura && perto) << c.banco << " " << p.element.toStdString() << " " << r.left() << "," << r.top();
        }
    }
}

TEST(SaidaBandas, DuasPartesNumaPaginaQuatroEmDuas)
{
    TituloTeste t = Boleto341();
    report::Document doc = PaginasDoBoleto(t);
    ASSERT_EQ(doc.pageCount(), 1);
    ASSERT_EQ(doc.pages[0].bands.size(), 2u);
    EXPECT_EQ(doc.pages[0].bands[0].name, u8("QRSubDetail1"));
    // The second band follows the top margin of 5 mm and the 367 layout pixels of the first one.
    EXPECT_NEAR(doc.pages[0].bands[1].rectMm.top(), 5 + PixelsEmMm(367), 1e-9);
    const QString dump = report::TextDump::dump(doc);
    // the places in millimetres of a few elements of each band
    EXPECT_TRUE(dump.contains(u8("1 text 70,8 127x5 Recibo do Pagador"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(u8("1 text 145,134 47x4 1.234,56"))) << dump.toStdString();
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    doc = PaginasDoBoleto(t);
    ASSERT_EQ(doc.pageCount(), 2);
    // Three of the four parts fit on the first page; the compensation slip moves to the second and
    // starts at its top margin.
    ASSERT_EQ(doc.pages[0].bands.size(), 3u);
    EXPECT_EQ(doc.pages[1].bands[0].name, u8("bandDetalhe"));
    EXPECT_NEAR(doc.pages[1].bands[0].rectMm.top(), 5, 1e-9);
    const QString dump4 = report::TextDump::dump(doc);
    EXPECT_TRUE(dump4.contains(u8("1 text 70,9 127x5 Comprovante de Entrega"))) << dump4.toStdString();
    EXPECT_TRUE(dump4.contains(u8("1 text 69,155 127x5 Ficha de Registro"))) << dump4.toStdString();
    EXPECT_TRUE(dump4.contains(u8("2 bars 10,89 110x13"))) << dump4.toStdString();
}

TEST(Variantes, Banco021ChavesIguaisAoCampoLivreMesmoComTituloReusado)
{
    TituloTeste t = BoletoDeTeste("021", {{"NossoNumero", "1234"}});
    t.ImprimeFichaRegistro = tSim;
    TBoleto021 antes;
    PrepararBoleto021(t, antes);
    t.NossoNumero = "987654";
    t.ValorDocumento = base::Money::fromWhole(55);
    // The free field is the last 25 of the 44 digits, from index 19 on. It is computed on a copy,
    // so this call cannot prepare t for the layout under test.
    const std::string livre = TituloTeste(t).CodigoBarra().Codigo.substr(19);
    // A key left over from earlier use must be replaced by the new free field, and never printed.
    t.ChaveASBACE = "velha";
    TBoleto021 l;
    PrepararBoleto021(t, l);
    for (const char* n : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
        EXPECT_EQ(l.Elemento(u8(n)).text.toStdString(), "CHAVE ASBACE: " + livre) << n;
    // The logo takes the place of the bank's name, so the text has to be empty while the picture
    // is visible.
    EXPECT_TRUE(l.Elemento(u8("txtNomeBanco3")).text.isEmpty());
    EXPECT_TRUE(l.Elemento(u8("imgNomeBancoBanestes3")).visible);
    EXPECT_EQ(l.Elemento(u8("txtAgenciaCodigoCedente3")).text, u8("1234/7654321"));
    EXPECT_NEAR(l.Elemento(u8("txtNomeCedente3")).rectMm.top(), PixelsEmMm(72), 1e-9);
}

TEST(Variantes, Banco104LogosLinhaNoReciboEResponsabilidade)
{
    TituloTeste t = BoletoDeTeste("104", {{"NossoNumero", "14000000000000001"}, {"Cedente.ContaBancaria.BoletoResponsabilidade", "S"}});
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    TBoleto104 l;
    PrepararBoleto104(t, l);
    for (const char* n : {"txtNomeBancoEntrega", "txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"})
        EXPECT_TRUE(l.Elemento(u8(n)).text.isEmpty()) << n;
    for (const char* n : {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"})
        EXPECT_TRUE(l.Elemento(u8(n)).visible) << n;
    EXPECT_EQ(l.Elemento(u8("txtLinhaDigitavel4")).text.toStdString(), t.CodigoBarra().LinhaDigitavel());
    // Procurar answers null for a missing element, which lets the test state that this layout has
    // no element of that name.
    EXPECT_EQ(l.Procurar(u8("txtLinhaDigitavel")), nullptr);
    // The full stop before the closing bracket belongs to this label alone; the two below are
    // expected without it.
    EXPECT_EQ(l.Elemento(u8("lblInstrucoes2")).text, u8("Instruções (Texto de Responsabilidade do Sacador/Avalista.)"));
    EXPECT_EQ(l.Elemento(u8("lblInstrucoes")).text, u8("Instruções (Texto de Responsabilidade do Sacador/Avalista)"));
    EXPECT_EQ(l.Elemento(u8("lblInstrucoes3")).text, u8("Instruções (Texto de Responsabilidade do Sacador/Avalista)"));
    EXPECT_EQ(l.Elemento(u8("lblLocalPagamentoEntrega")).text, u8("Local de Pagamento"));
    EXPECT_TRUE(l.Elemento(u8("QRMemo1")).text.contains(u8("www.caixa.gov.br")));
    // This layout's first band is 390 pixels high, against 367 in the generic one, so whatever
    // follows it sits lower.
    EXPECT_NEAR(l.QRSubDetail1().heightMm, PixelsEmMm(390), 1e-9);
}

TEST(Variantes, Banco399SemRegistro)
{
    TituloTeste t = BoletoDeTeste("399", {{"Cedente.ContaBancaria.DigitoConta", "12"}, {"CobrancaRegistrada", "0"},
                                          {"Cedente.ContaBancaria.ImprimirDigitoBoleto", "1"}, {"Parcela", "2/5"}});
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    TBoletoSemRegistro l;
    PrepararBoletoSemRegistro(t, l);
    // The number appears without a check digit here, although ImprimirDigitoBoleto is switched on.
    EXPECT_EQ(l.Elemento(u8("txtNossoNumero3")).text, u8("123"));
    EXPECT_EQ(l.Elemento(u8("txtNossoNumeroEntrega")).text, u8("123"));
    EXPECT_EQ(l.Elemento(u8("txtCodigoBaixa3")).text, QString());
    for (const char* n : {"txtParcela", "txtParcela2", "txtParcela3"})
        EXPECT_EQ(l.Elemento(u8(n)).text, u8("2/5")) << n;
    // On these three parts the company's name is followed by six spaces and its CNPJ; the delivery
    // receipt checked next has the name alone.
    for (const char* n : {"txtNomeCedente", "txtNomeCedente2", "txtNomeCedente3"})
        EXPECT_EQ(l.Elemento(u8(n)).text, u8("COMÉRCIO DE PEÇAS LTDA      CNPJ: 12345678000195")) << n;
    EXPECT_EQ(l.Elemento(u8("txtNomeCedenteEntrega")).text, u8("COMÉRCIO DE PEÇAS LTDA"));
    EXPECT_EQ(l.Elemento(u8("txtCedenteRuaNumeroComplementoBairro")).text, u8("Rua das Flores, 100   Sala 2    Centro"));
    EXPECT_EQ(l.Elemento(u8("txtCedenteCEPEstado")).text, u8("80010-000    Curitiba    PR"));
    // Just the account number is expected, without the agency or the digit "12" given above.
    EXPECT_EQ(l.Elemento(u8("txtAgenciaCodigoCedente3")).text, u8("7654321"));
    EXPECT_EQ(l.Elemento(u8("txtEspecieMoeda3")).text, u8("REAL"));
    EXPECT_EQ(l.Elemento(u8("txtEspecieDocumento3")).text, QString());
    // The processing date is blank on the compensation slip but filled on the delivery receipt, so
    // the two must not be set together.
    EXPECT_EQ(l.Elemento(u8("txtDataProcessamento3")).text, QString());
    EXPECT_EQ(l.Elemento(u8("txtDataProcessamentoEntrega")).text, u8("14/12/2026"));
    EXPECT_EQ(l.Elemento(u8("lblLocalPagamento3")).text, u8("Local de Pagamento (Pagar preferencialmente em agência do HSBC)"));
    EXPECT_EQ(l.Relatorio.title, u8("Cobrança - NF9 - HSBC - Sacado: José da Silva"));
    EXPECT_EQ(l.Elemento(u8("txtNomeBanco3")).text, u8("HSBC"));
    EXPECT_TRUE(l.Elemento(u8("imgNomeBanco03")).visible);
}

} // namespace

namespace {

// The slip pictures of the documentation (docs/pictures, written by scripts/pictures): each layout
// at 200 dpi, without logos (the bank's name in its place, as the slip prints it without one).
TEST(Figuras, UmBoletoDeCadaLeiaute)
{
    // The pagina field counts from 1. The slip of four parts has two rows because each picture
    // shows a single page.
    const struct {
        const char* arquivo;
        const char* banco;
        int registrada;
        bool quatroPartes;
        int pagina;
    } figuras[] = {
        {"boleto_341", "341", 1, false, 1},
        {"boleto_341_quatro_partes_1", "341", 1, true, 1},
        {"boleto_341_quatro_partes_2", "341", 1, true, 2},
        {"boleto_104", "104", 1, false, 1},
        {"boleto_021", "021", 1, false, 1},
        {"boleto_399_sem_registro", "399", 0, false, 1},
    };
    for (const auto& f : figuras) {
        SCOPED_TRACE(f.arquivo);
        TituloTeste t = BoletoDeTeste(f.banco, {{"Cedente.ContaBancaria.DigitoConta", "12"},
                                                {"NossoNumero", NossoDoBanco(f.banco)},
                                                {"CobrancaRegistrada", f.registrada ? "1" : "0"},
                                                {"NumeroDocumento", "NF 4512/1"}});
        PrepararAmbienteDeTeste(false);
        if (f.quatroPartes) {
            t.ImprimeComprovanteEntrega = aSim;
            t.ImprimeFichaRegistro = tSim;
        }
        const report::Document doc = PaginasDoBoleto(t);
        // Must stop the test when the page is missing, as the next statement indexes the list
        // without a check.
        ASSERT_GE(doc.pageCount(), f.pagina);
        const QImage img = report::PagePainter::toImage(doc.pages[static_cast<std::size_t>(f.pagina - 1)], 200, true);
        EXPECT_EQ(img.size(), QSize(1654, 2339)) << "an A4 page at 200 dpi";
        EXPECT_TRUE(img.save(testsupport::FormSnapshot::pathFor(QString::fromLatin1(f.arquivo))));
    }
}

} // namespace
