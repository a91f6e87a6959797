/* Bitmap handles shared by hosts and the driver.
 *
 * A bitmap is width x height pixels of 24 or 32 bits, rows stored top-down
 * (row 0 is the top of the picture), each row `stride` bytes (a multiple of
 * 4). Pixel bytes are in the order blue, green, red (, fourth byte), as the
 * driver's planes expect them. Create and free with the same small API on
 * both sides of the plug-in boundary.
 */
#ifndef NOVAJET4_BITMAP_H
#define NOVAJET4_BITMAP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nj4_bitmap nj4_bitmap;
typedef nj4_bitmap* HBITMAP_NJ4;

/* Returns null when the size is not positive, bitsPerPixel is not 24 or 32,
 * or memory runs out. Pixels start zeroed. */
nj4_bitmap* nj4_bitmap_create(int32_t width, int32_t height, int32_t bitsPerPixel);
void nj4_bitmap_free(nj4_bitmap* bitmap);
/* A copy converted to bitsPerPixel (0 = the source's); 24 -> 32 adds a zero
 * fourth byte, 32 -> 24 drops it. Null as for create. */
nj4_bitmap* nj4_bitmap_copy(const nj4_bitmap* bitmap, int32_t bitsPerPixel);

int32_t nj4_bitmap_width(const nj4_bitmap* bitmap);
int32_t nj4_bitmap_height(const nj4_bitmap* bitmap);
int32_t nj4_bitmap_bits_per_pixel(const nj4_bitmap* bitmap);
int32_t nj4_bitmap_stride(const nj4_bitmap* bitmap);
/* Row y (0 = top); null when y is outside the bitmap. */
uint8_t* nj4_bitmap_row(nj4_bitmap* bitmap, int32_t y);
const uint8_t* nj4_bitmap_row_const(const nj4_bitmap* bitmap, int32_t y);

#ifdef __cplusplus
}
#endif

#endif
