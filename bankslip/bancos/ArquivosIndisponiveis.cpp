// The banks without remittance and return files: each refuses both, naming its code and name,
// so that neither an empty remittance nor an unread return is taken for work done.

#include "bankslip/bancos/Bancos.h"

#include "bankslip/Erro.h"

namespace bankslip {

// Defines both file operations of one handler. The code is only pasted and turned into text, never
// evaluated as a number: 001 gives the class TbsBanco001 and the message text "001", with its
// zeros kept. Neither body has a return statement, so both rely on Falhar leaving by an exception.
// GetNomeBanco is the static member of the same class, so the name matches the code.
#define KELVO_SEM_ARQUIVOS(codigo)                                                                            \
    bool TbsBanco##codigo::GerarRemessa(TbsCobranca&, std::vector<std::string>&)                              \
    {                                                                                                         \
        Falhar("Geração de arquivo remessa não está disponível para o banco %s - %s", {#codigo, GetNomeBanco()}); \
    }                                                                                                         \
    bool TbsBanco##codigo::LerRetorno(TbsCobranca&, const std::vector<std::string>&)                          \
    {                                                                                                         \
        Falhar("Processamento de arquivo retorno não está disponível para o banco %s - %s",                   \
               {#codigo, GetNomeBanco()});                                                                    \
    }

// A bank that gains its own GerarRemessa and LerRetorno must leave this list, or both would be
// defined twice. The macro always defines the pair, so a bank with only one of them needs the
// other written out.
KELVO_SEM_ARQUIVOS(001)
KELVO_SEM_ARQUIVOS(004)
KELVO_SEM_ARQUIVOS(021)
KELVO_SEM_ARQUIVOS(033)
KELVO_SEM_ARQUIVOS(094)
KELVO_SEM_ARQUIVOS(212)
KELVO_SEM_ARQUIVOS(224)
KELVO_SEM_ARQUIVOS(237)
KELVO_SEM_ARQUIVOS(246)
KELVO_SEM_ARQUIVOS(275)
KELVO_SEM_ARQUIVOS(329)
KELVO_SEM_ARQUIVOS(347)
KELVO_SEM_ARQUIVOS(356)
KELVO_SEM_ARQUIVOS(399)
KELVO_SEM_ARQUIVOS(409)
KELVO_SEM_ARQUIVOS(422)
KELVO_SEM_ARQUIVOS(453)
KELVO_SEM_ARQUIVOS(457)
KELVO_SEM_ARQUIVOS(479)
KELVO_SEM_ARQUIVOS(604)
KELVO_SEM_ARQUIVOS(643)
KELVO_SEM_ARQUIVOS(707)
KELVO_SEM_ARQUIVOS(745)
KELVO_SEM_ARQUIVOS(748)
KELVO_SEM_ARQUIVOS(756)

#undef KELVO_SEM_ARQUIVOS

} // namespace bankslip
