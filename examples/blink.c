/* Toggles a port bit forever. */
#define PORT_BIT 0x01

unsigned char port;
unsigned char counter;

void delay(unsigned char n)
{
    while (n--)
        counter++;
}

void main(void)
{
    for (;;) {
        port ^= PORT_BIT;
        delay(10);
    }
}
