# An assembly source of exactly n lines for the 9R2M16D, in object mode
# (mode "obj": a code section per 2,000 lines, as a section holds at most
# 65,535 line numbers; prefix begins their names) or absolute mode (ORG).
# Every group of ten lines calls a macro with two LOCAL labels twice and
# defines a label and a constant.
#   awk -v n=LINES -v mode=obj|abs [-v prefix=P] -f asm-source.awk
BEGIN {
    if (mode == "obj") { print "        UDATA"; print "cnt     RES 1" }
    else { print "cnt     EQU 0x20"; print "" }
    print "wait    MACRO n"
    print "        LOCAL again, out"
    print "        MOVLW n"
    print "        MOVWF cnt, 0"
    print "again   DECFSZ cnt, 1, 0"
    print "        BRA again"
    print "out"
    print "        ENDM"
    print (mode == "obj" ? "        CODE" : "        ORG 0x100")
    lines = 11
    for (i = 0; lines + 10 < n; i++) {
        if (mode == "obj" && i % 200 == 199) {
            printf "%s%d      CODE\n", prefix, i
            lines++
        }
        printf "        wait 0x%02X\n", i % 200 + 1
        printf "l%d      NOP\n", i
        print  "        CLRF cnt, 0     ; a comment"
        print  "; a comment line"
        printf "        MOVLW 0x%02X\n", i % 256
        print  "        ADDWF cnt, 1, 0"
        print  "        wait 3"
        printf "        BRA l%d\n", i
        printf "c%d      EQU %d\n", i, i
        printf "        GOTO l%d\n", i
        lines += 10
    }
    for (; lines < n - 1; lines++)
        print "        NOP"
    print "        END"
}
