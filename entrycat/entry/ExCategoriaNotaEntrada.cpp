// The feature entry of libentrycat.so: the category list, shown modally after the clock check
// and freed when it closes, or modelessly and left alive.

#include "entrycat/Categoria_Nota_Entrada.h"
#include "frame/Frame.h"
#include "frame/ModuleExports.h"

KELVO_MODULE_EXPORT void ex_categoria_nota_entrada(void*, unsigned char modal)
{
    frame::ExecutaFormulario(entrycat::F_Categoria_Nota_Entrada, modal);
}
