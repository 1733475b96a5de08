; A byte in each of fifty 32-byte windows, two dump pages: kvasmwin pages.asm /p9D8 /a=ascii
i       SET 1
        WHILE i <= D'50'
        ORG i * D'32'
        DW i
i       SET i + 1
        ENDW
        END
