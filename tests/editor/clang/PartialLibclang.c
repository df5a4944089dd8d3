/* A library that offers only some of libclang's functions. */
void* clang_createIndex(int excludeDeclarationsFromPCH, int displayDiagnostics)
{
    (void)excludeDeclarationsFromPCH;
    (void)displayDiagnostics;
    return 0;
}

void clang_disposeIndex(void* index)
{
    (void)index;
}
