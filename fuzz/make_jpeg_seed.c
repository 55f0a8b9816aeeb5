/* Writes the JPEG seeds of the image fuzz target: cc make_jpeg_seed.c -ljpeg && ./a.out small.jpg [p] */
#include <jpeglib.h>
#include <stdio.h>
/* Compresses an 8 by 6 RGB gradient at quality 80 into the file named by the first argument, one
   row per call; a second argument, whatever its text, selects progressive coding. */
int main(int argc, char** argv) {
    FILE* f = fopen(argv[1], "wb");
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 8;
    c.image_height = 6;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    if (argc > 2) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[24];
    while (c.next_scanline < c.image_height) {
        /* 24 bytes are 8 pixels of 3 samples; the largest sum, 230 + 150 = 380, wraps to 124. */
        for (int i = 0; i < 24; i++) row[i] = (unsigned char)(i * 10 + c.next_scanline * 30);
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    fclose(f);
    return 0;
}
