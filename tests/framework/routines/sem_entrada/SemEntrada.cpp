// A stand-in of "DllInscE32.Dll" whose only export is not the entry point the framework calls.
extern "C" __attribute__((visibility("default"))) int OutraFuncao(const char*, const char*)
{
    return 0;
}
