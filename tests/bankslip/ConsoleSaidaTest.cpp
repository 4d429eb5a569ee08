// kelvo-boleto pdf and imagem, run as the user runs them.
#include "testsupport/PdfTools.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A status of -1 remains when the program did not start or did not finish in time, so such a run
// fails any comparison with 0, 1 or 2.
struct Execucao {
    int status = -1;
    QString saida, erro;
};

// Starts the built program without a shell, so blanks and accents in an argument need no quoting.
// It waits up to 60 seconds; after that the QProcess destructor kills what is still running.
Execucao Rodar(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KELVO_BOLETO), args);
    Execucao e;
    if (!p.waitForFinished(60000))
        return e;
    e.status = p.exitCode();
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erro = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// Holds just the options of the title: the caller puts the command in front and --saida behind, so
// pdf and imagem are tried on the same title.
QStringList Titulo341()
{
    return {QStringLiteral("--banco"), QStringLiteral("341"), QStringLiteral("--agencia"), QStringLiteral("0057"),
            QStringLiteral("--conta"), QStringLiteral("12345"), QStringLiteral("--carteira"), QStringLiteral("109"),
            QStringLiteral("--nosso-numero"), QStringLiteral("12345678"), QStringLiteral("--vencimento"),
            QStringLiteral("10/03/2025"), QStringLiteral("--valor"), QStringLiteral("123,45"), QStringLiteral("--campo"),
            QStringLiteral("Sacado.Nome=José da Silva")};
}

// The line that Titulo341 must give. Its last block joins the factor 1016, for 10/03/2025, and the
// value in cents, 0000012345 for 123,45.
const char* const kLinha = "34191.09123 34567.800056 71234.570001 1 10160000012345";

} // namespace

TEST(ConsoleSaida, PdfDeUmTituloEDeUmArquivoDeEntrada)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("boleto.pdf"));
    Execucao e = Rodar(QStringList{QStringLiteral("pdf")} + Titulo341() + QStringList{QStringLiteral("--saida"), pdf});
    ASSERT_EQ(e.status, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("paginas=1")));
    // The text inside the PDF is checked only where pdftotext is installed; elsewhere the status
    // and the page count printed by the program have to do.
    if (report::testing::havePdfToText()) {
        EXPECT_TRUE(report::testing::pdfText(pdf).contains(QString::fromLatin1(kLinha)));
    }

    const QString entrada = dir.filePath(QStringLiteral("titulos.txt"));
    QFile f(entrada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The third title replaces bank and branch for itself alone and is the only one to set
    // ImprimeFichaRegistro and ImprimeComprovanteEntrega. That is why three titles are expected on
    // four pages.
    f.write("# tres titulos\n[arquivo]\nNumeroArquivo=1\n[cedente]\nNome=Comércio de Peças Ltda\n"
            "ContaBancaria.Banco.Codigo=341\nContaBancaria.CodigoAgencia=0057\nContaBancaria.NumeroConta=12345\n"
            "[titulo]\nNossoNumero=1\nCarteira=109\nDataVencimento=10/03/2025\nValorDocumento=10,00\n"
            "[titulo]\nNossoNumero=2\nCarteira=109\nDataVencimento=10/03/2025\nValorDocumento=20,00\nInstrucoes=Uma\nInstrucoes=Duas\n"
            "[titulo]\nCedente.ContaBancaria.Banco.Codigo=237\nCedente.ContaBancaria.CodigoAgencia=1234\nNossoNumero=3\n"
            "Carteira=09\nDataVencimento=10/03/2025\nValorDocumento=30,00\nImprimeFichaRegistro=tSim\n"
            "ImprimeComprovanteEntrega=aSim\n");
    // Closing flushes the text to disk before the other process opens the file.
    f.close();
    const QString varios = dir.filePath(QStringLiteral("varios.pdf"));
    e = Rodar({QStringLiteral("pdf"), QStringLiteral("--entrada"), entrada, QStringLiteral("--saida"), varios});
    ASSERT_EQ(e.status, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("boletos=3\npaginas=4"))) << e.saida.toStdString();
    if (report::testing::havePdfToText()) {
        const QString texto = report::testing::pdfText(varios);
        EXPECT_EQ(report::testing::pdfPageCount(texto), 4);
        // Instrucoes is given twice in the second title, and the first value must still be
        // printed: a repeated key adds a line instead of replacing it.
        EXPECT_TRUE(texto.contains(QStringLiteral("Uma")));
        EXPECT_TRUE(texto.contains(QStringLiteral("237-2")));
    }
}

TEST(ConsoleSaida, ImagemDoBoletoEDaFicha)
{
    QTemporaryDir dir;
    // The page sizes are A4 in pixels: 210 mm x 96 / 25.4 gives 794 and 297 mm gives 1123, so 96
    // dpi applies when --dpi is absent. At 300 dpi the same sums give 2480 and 3508.
    struct {
        QStringList extra;
        QSize tamanho;
    } casos[] = {{{}, {794, 1123}}, {{QStringLiteral("--ficha")}, {794, 378}}, {{QStringLiteral("--dpi"), QStringLiteral("300")}, {2480, 3508}}};
    // b.png is written over in each round. No two cases share a size, so an image left from the
    // round before would be noticed.
    for (const auto& c : casos) {
        const QString png = dir.filePath(QStringLiteral("b.png"));
        Execucao e = Rodar(QStringList{QStringLiteral("imagem")} + Titulo341() + c.extra + QStringList{QStringLiteral("--saida"), png});
        ASSERT_EQ(e.status, 0) << e.erro.toStdString();
        QImage img(png);
        EXPECT_EQ(img.size(), c.tamanho);
    }
}

TEST(ConsoleSaida, DestinoQueNaoSeGravaETituloRecusado)
{
    QTemporaryDir dir;
    // The folder nao-existe is never created, so the file cannot be opened for writing. The error
    // must repeat the full path.
    const QString ruim = dir.filePath(QStringLiteral("nao-existe/b.pdf"));
    Execucao e = Rodar(QStringList{QStringLiteral("pdf")} + Titulo341() + QStringList{QStringLiteral("--saida"), ruim});
    EXPECT_EQ(e.status, 1);
    EXPECT_TRUE(e.erro.contains(ruim)) << e.erro.toStdString();
    const QString png = dir.filePath(QStringLiteral("nao-existe/b.png"));
    e = Rodar(QStringList{QStringLiteral("imagem")} + Titulo341() + QStringList{QStringLiteral("--saida"), png});
    EXPECT_EQ(e.status, 1);
    EXPECT_TRUE(e.erro.contains(png)) << e.erro.toStdString();

    QStringList velho = Titulo341();
    // The date is found by its value, so the text here must match the one in Titulo341 exactly;
    // otherwise indexOf gives -1, which is no valid index.
    velho[velho.indexOf(QStringLiteral("10/03/2025"))] = QStringLiteral("01/01/2000");
    const QString pdf = dir.filePath(QStringLiteral("velho.pdf"));
    e = Rodar(QStringList{QStringLiteral("pdf")} + velho + QStringList{QStringLiteral("--saida"), pdf});
    EXPECT_EQ(e.status, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    // Options are missing here, which is a usage error with status 2, unlike the refused due date
    // above with status 1.
    e = Rodar({QStringLiteral("pdf"), QStringLiteral("--banco"), QStringLiteral("341")});
    EXPECT_EQ(e.status, 2);
}
