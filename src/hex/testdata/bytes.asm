; Runs that start and end inside words, with holes: kvasmwin bytes.asm /p9D8 /a=FORMAT
        ORG 1
        DW 0x11
        ORG 4
        DW 0x22, 0x33, 0x44
        END
