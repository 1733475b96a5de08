; Data only above 64 KB, with a hole: kvasmwin far.asm /p9R2M16D /a=FORMAT
        ORG 0x10010
        DW 0x1234, 0x5678
        ORG 0x10040
        DB 0x55
        END
