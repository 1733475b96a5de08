/* A data logger, the guide's example of data memory: it keeps 200
 * readings of 2 bytes, more than one bank of 256 bytes holds, sorts them
 * with a recursive quicksort and takes their median and mean.
 *
 * A module's variables go into one data section, and the linker places a
 * section within one memory region of its link file, which is a bank in
 * the installed ones. The log therefore has a section of its own, and
 * logger.lkr joins banks 2 and 3 into one region for it; it also gives the
 * software stack 512 bytes across banks 13 and 14, which every module
 * compiled with -ls may use. Build it in the extended build (see the
 * guide); what C says it leaves behind: `count` 200, `median` 1055,
 * `mean` 1072, `lowest` 601, `highest` 1575. */
#pragma config XINST = ON

#define SAMPLES 200

#pragma udata biglog
unsigned int samples[SAMPLES];
#pragma udata

unsigned char count;
unsigned int median, mean, lowest, highest;

/* Readings of a slow wave: 601 + (k * 37) mod 997 for k = 0 .. 199. */
static void record(void)
{
    unsigned int value = 0;
    for (count = 0; count < SAMPLES; count++) {
        samples[count] = 601 + value;
        value += 37;
        if (value >= 997)
            value -= 997;
    }
}

static void swap(unsigned int *a, unsigned int *b)
{
    unsigned int t = *a;
    *a = *b;
    *b = t;
}

/* Sorts samples[lo..hi]; each level of recursion takes a frame on the
 * software stack. */
static void quicksort(int lo, int hi)
{
    unsigned int pivot;
    int i, j;
    if (lo >= hi)
        return;
    pivot = samples[(lo + hi) / 2];
    i = lo;
    j = hi;
    while (i <= j) {
        while (samples[i] < pivot)
            i++;
        while (samples[j] > pivot)
            j--;
        if (i <= j) {
            swap(&samples[i], &samples[j]);
            i++;
            j--;
        }
    }
    quicksort(lo, j);
    quicksort(i, hi);
}

void main(void)
{
    unsigned long sum = 0;
    unsigned char k;
    record();
    quicksort(0, SAMPLES - 1);
    for (k = 0; k < SAMPLES; k++)
        sum += samples[k];
    mean = (unsigned int)(sum / count);
    median = samples[SAMPLES / 2];
    lowest = samples[0];
    highest = samples[SAMPLES - 1];
}
