; A COD file of two regions whose pages and memory maps are written out of
; address order: kvasmwin regions.asm /p9R6416 writes regions.cod.
        INCLUDE "regions.inc"
        ORG 0
start   NOP
        BCDIRECT a, "note"
        ORG 0x600
a_long_label_name
        BRA start
        __CONFIG 0x300000,0xFF
        ORG 0x20
        DW one
        END
