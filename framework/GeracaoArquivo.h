#pragma once
// One run of a file writer over a staged file, with the writer's failure policy. The file is
// written under a hidden temporary name beside the target and renamed over it only when the
// writer concludes it (conclui()), so the target never holds a half-written file: a run that
// fails, or ends without concluding, leaves an existing file at the target as it was and removes
// its temporary file (closed once, so an error of closing never replaces the real one).
//
//   framework::GeracaoArquivo geracao(caminho, framework::FalhaArquivo::EnvolveGia, dialogs);
//   geracao.executa([&](framework::GeracaoArquivo& g) {
//       g.arquivo().writeLine(...);
//       g.conclui();
//   });
//   dialogs.information("Processamento Concluído!"); // only after the commit
//
// A staged file that cannot be created (a missing folder, no permission, a blank path) raises the
// file error itself, naming the path, under every policy. An error after the commit passes
// unchanged: the file is complete and the run stays a success (concluido()).

#include "textfile/TextFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace textfile {
class StagedTextFile;
}

namespace ui {
class Dialogs;
}

namespace framework {

// What a writer does with an error raised before its file is complete.
enum class FalhaArquivo {
    // The error passes unchanged (GIA of Mato Grosso, Sintegra, DMA, the older EFD frame).
    Repassa,
    // "Erro ao tentar gerar o arquivo!" (information), then the error again, a silent abort
    // included (the EFD writers, PGVAT).
    InformaERepassa,
    // A new error "Erro na geração do arquivo!!!", two carriage returns and the caught message
    // (GIA of São Paulo and of Mato Grosso do Sul).
    EnvolveGia,
    // A new error "Houve uma falha na geração do Arquivo DIEF: " and the caught message (DIEF).
    EnvolveDief,
    // "Erro no  Processo !" (information) and the run ends as failed, raising nothing (DIME).
    InformaEEncerra,
};

// The error that a policy raises in place of the caught one.
class ErroGeracaoArquivo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GeracaoArquivo {
public:
    struct Resultado {
        std::string caminho; // the target, once the file is complete; empty otherwise
        std::int64_t linhas = 0;
        std::uint64_t bytes = 0;
    };
    using Corpo = std::function<void(GeracaoArquivo&)>;

    GeracaoArquivo(std::string caminho, FalhaArquivo politica, ui::Dialogs& dialogs,
                   textfile::TextFileOptions opcoes = {});
    ~GeracaoArquivo();
    GeracaoArquivo(const GeracaoArquivo&) = delete;
    GeracaoArquivo& operator=(const GeracaoArquivo&) = delete;

    // Creates the staged file and runs `corpo` over it. Returns the result; a failure before the
    // commit follows the policy (a silent abort, ui::Abort, stays silent but under
    // InformaERepassa). A body that returns without conclui() writes nothing.
    Resultado executa(const Corpo& corpo);

    // The staged file, between the start of the body and its commit.
    textfile::TextFile& arquivo();
    // The file is complete: flushed, made durable and renamed over the target.
    void conclui();
    bool concluido() const { return concluido_; }
    const Resultado& resultado() const { return resultado_; }
    FalhaArquivo politica() const { return politica_; }

    // The policies' texts.
    static const char* mensagemInforma();     // "Erro ao tentar gerar o arquivo!"
    static const char* mensagemGia();         // "Erro na geração do arquivo!!!"
    static const char* mensagemDief();        // "Houve uma falha na geração do Arquivo DIEF: "
    static const char* mensagemDime();        // "Erro no  Processo !"

private:
    void falhou(); // applies the policy to the current exception

    std::string caminho_;
    FalhaArquivo politica_;
    ui::Dialogs& dialogs_;
    textfile::TextFileOptions opcoes_;
    std::unique_ptr<textfile::StagedTextFile> arquivo_;
    bool concluido_ = false;
    Resultado resultado_;
};

} // namespace framework
