/* Toggles a port bit forever. */
#define PORT_BIT 0x01

/* The code is built for the extended instruction set, which the device
 * runs only with its extended-mode setting on. */
#pragma config XINST = ON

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
