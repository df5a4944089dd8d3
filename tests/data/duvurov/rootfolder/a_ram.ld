This is no linker script: each configuration names its own.
