// A library that is no module: it exports neither DBSync nor LibExit.
extern "C" int kelvo_not_a_module()
{
    return 1;
}
