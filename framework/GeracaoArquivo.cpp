/*
 * Runs a caller's body over a staged file and decides what becomes of the file and of any error.
 * executa() opens the file, the body writes through arquivo() and calls conclui() to commit, and
 * falhou() applies the policy to an error raised before that commit. concluido_ separates the two
 * phases: once it is set, arquivo() throws and errors bypass the policy.
 */
#include "framework/GeracaoArquivo.h"

#include "textfile/StagedTextFile.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

#include <exception>

namespace framework {

const char* GeracaoArquivo::mensagemInforma() { return "Erro ao tentar gerar o arquivo!"; }
const char* GeracaoArquivo::mensagemGia() { return "Erro na geração do arquivo!!!"; }
const char* GeracaoArquivo::mensagemDief() { return "Houve uma falha na geração do Arquivo DIEF: "; }
const char* GeracaoArquivo::mensagemDime() { return "Erro no  Processo !"; }

GeracaoArquivo::GeracaoArquivo(std::string caminho, FalhaArquivo politica, ui::Dialogs& dialogs,
                               textfile::TextFileOptions opcoes)
    : caminho_(std::move(caminho)), politica_(politica), dialogs_(dialogs), opcoes_(opcoes)
{
}

// Defined here because the unique_ptr needs the complete StagedTextFile to delete it, and the
// header only declares that class.
GeracaoArquivo::~GeracaoArquivo() = default;

textfile::TextFile& GeracaoArquivo::arquivo()
{
    if (!arquivo_ || concluido_)
        throw std::logic_error("GeracaoArquivo: no staged file open");
    return arquivo_->file();
}

void GeracaoArquivo::conclui()
{
    if (concluido_)
        return;
    // The reference is taken before concluido_ is set, as arquivo() refuses afterwards. If
    // commit() throws, the flag stays false and the result empty, so executa() treats the run as
    // failed.
    textfile::TextFile& f = arquivo();
    const std::int64_t linhas = f.linesWritten();
    arquivo_->commit();
    concluido_ = true;
    resultado_.caminho = arquivo_->target();
    resultado_.linhas = linhas;
    resultado_.bytes = f.bytesWritten();
}

GeracaoArquivo::Resultado GeracaoArquivo::executa(const Corpo& corpo)
{
    concluido_ = false;
    resultado_ = {};
    // A file that cannot be created fails with its own error, before any policy.
    arquivo_ = std::make_unique<textfile::StagedTextFile>(caminho_, opcoes_);
    try {
        corpo(*this);
    } catch (...) {
        if (concluido_)
            throw; // after the commit: the file is complete, the error is the caller's
        arquivo_->abandon();
        // Must be called inside this handler, because falhou() reads the current exception. It
        // returns only under InformaEEncerra, and the result is then still empty.
        falhou();
        return resultado_;
    }
    if (!concluido_)
        arquivo_->abandon();
    return resultado_;
}

void GeracaoArquivo::falhou()
{
    const std::exception_ptr erro = std::current_exception();
    bool abortado = false;
    std::string mensagem;
    try {
        // Thrown again just to sort it by type; `erro` keeps the original object, so a later
        // rethrow preserves its real type.
        std::rethrow_exception(erro);
    } catch (const ui::Abort&) {
        abortado = true;
    } catch (const std::exception& e) {
        mensagem = e.what();
    } catch (...) {
        mensagem = "erro desconhecido";
    }
    switch (politica_) {
    case FalhaArquivo::Repassa:
        std::rethrow_exception(erro);
    case FalhaArquivo::InformaERepassa:
        dialogs_.information(QString::fromUtf8(mensagemInforma()));
        std::rethrow_exception(erro);
    case FalhaArquivo::EnvolveGia:
        if (abortado)
            std::rethrow_exception(erro);
        throw ErroGeracaoArquivo(std::string(mensagemGia()) + "\r\r" + mensagem);
    case FalhaArquivo::EnvolveDief:
        if (abortado)
            std::rethrow_exception(erro);
        throw ErroGeracaoArquivo(std::string(mensagemDief()) + mensagem);
    case FalhaArquivo::InformaEEncerra:
        if (!abortado)
            dialogs_.information(QString::fromUtf8(mensagemDime()));
        return;
    }
    std::rethrow_exception(erro);
}

} // namespace framework
