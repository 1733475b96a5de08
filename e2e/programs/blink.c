/* The demo's blink program with an end: the port bit toggled five times,
 * each time followed by the delay loop, then delays of 0 and 255 rounds
 * (the counter wraps). */
#define PORT_BIT 0x01

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

unsigned char port;
unsigned char counter;
unsigned char toggles;

void delay(unsigned char n)
{
    while (n--)
        counter++;
}

void main(void)
{
    unsigned char i;
    for (i = 0; i < 5; i++) {
        port ^= PORT_BIT;
        delay(10);
        toggles++;
    }
    delay(0);
    delay(255);
}
