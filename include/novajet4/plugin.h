/* The C boundary of the NovaJet 4 driver library (Novajet_4.so).
 *
 * A host loads the library with dlopen, binds the 32 entry points below by
 * name and drives a job in this order:
 *
 *   Get_Plugin_Settings -> Prepare_PrintJob -> Plugin_OpenPrinter ->
 *   Plugin_StartDoc -> per page: Plugin_StartPage, for each output row r the
 *   source row (row -1, only when it changed) then row r, Plugin_Status after
 *   every row, Plugin_EndPage -> Plugin_EndDoc -> Plugin_ClosePrinter ->
 *   Finalize_PrintJob.
 *
 * Plugin_ClosePrinter and Finalize_PrintJob must be called even when an
 * earlier step failed. Job results: 0 success, 1 failure. Settings results:
 * 1 done or accepted.
 *
 * Text crossing the boundary is a counted string: one length byte followed
 * by that many 8-bit characters, in a buffer of 256 bytes unless a field says
 * otherwise.
 *
 * The three records have fixed offsets (they are stored formats); every
 * offset is checked below.
 */
#ifndef NOVAJET4_PLUGIN_H
#define NOVAJET4_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#include "novajet4/bitmap.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NJ4_DRIVER_ID "Novajet_4"
#define NJ4_PRINTER_INFO_SIZE 580
#define NJ4_PLUGIN_SETTINGS_SIZE 944
#define NJ4_PLUGIN_DATA_SIZE 2248
#define NJ4_GMA_SETTINGS_SIZE 1552
#define NJ4_COUNTED_STRING_SIZE 256

#pragma pack(push, 4)

/* Filled by Query_Printer. Only the characters and the length byte of each
 * string are written. */
typedef struct PrinterInfo {
    int32_t Version;        /* 100 */
    uint8_t DriverId[256];  /* "Novajet_4" */
    uint8_t Title[256];     /* "Encad NovaJet 4 Driver V2.0" */
    uint8_t ShortName[16];  /* "Novajet_4" */
    uint8_t DeviceName[16]; /* "Novajet_4" */
    int16_t Value5;         /* 5 */
    int16_t Value215;       /* 215 */
    double MediaWidth;      /* mm */
    double MediaLength;     /* mm, 0 for roll media */
    int32_t XDpi;           /* 300 */
    int32_t YDpi;           /* 300 */
    int32_t PluginDataSize; /* 2248 */
} PrinterInfo;

/* The job record, copied out whole by Get_Plugin_Settings. */
typedef struct PluginSettings {
    int32_t Status; /* 0 while a job runs, 1 once closed or aborted */
    uint8_t JobName[256];
    uint32_t StartTicks;
    int32_t PageNumber;
    int32_t BytesSent;
    int32_t RowNumber;
    uint8_t StageText[256];
    int32_t XResolution;
    int32_t YResolution;
    int32_t SheetWidth;
    int32_t SheetHeight;
    int32_t SourceWidth;
    int32_t SourceHeight;
    int32_t OutWidth;
    int32_t OutHeight;
    int32_t Reserved; /* 0 */
    uint8_t FlagOne;  /* always 1 */
    uint8_t FlagZero; /* always 0 */
    uint8_t Pad570[2];
    int32_t InkSet;
    int32_t SeparationInks;
    int32_t InputType; /* 2 Lab, 5 direct ink, otherwise RGB */
    int32_t DotStyle;
    int32_t Passes;
    int32_t BitsPerPixel;
    uint8_t ErrorDiffusion;
    uint8_t Pad597[3];
    int32_t Noise;
    int32_t DitherMethod;
    double ScreenAngles[8];
    int32_t PageCount;
    int32_t RenderSettings; /* always 1 */
    int32_t PrinterIndex;   /* -1 the default queue */
    uint8_t OutputFile[256];
    uint8_t Tail[4];
} PluginSettings;

/* Black generation and total ink limit. */
typedef struct NJ4_UcrSettings {
    double X1, Y1, X2, Y2;
    int32_t MaxInk;
    int32_t Mode; /* 1 black generation, 0 undercolour removal */
} NJ4_UcrSettings;

/* The gamut-mapping record; hosts see its disabled flag only. */
typedef struct NJ4_GmaBlock {
    uint8_t Data[1544];
    uint8_t disabled;
    uint8_t Reserved[7];
} NJ4_GmaBlock;

/* The persistent settings record: the blob of Get_Plugin_Data and
 * Set_Plugin_Data, the registry value and every preset. */
typedef struct PluginData {
    int32_t RecordSize;   /* 2248 */
    uint8_t DriverId[21]; /* counted string of capacity 20: "Novajet_4" */
    uint8_t Unidirectional;
    uint8_t Reserved26[2];
    int32_t RollWidthIndex; /* 0..5: 24, 36, 42, 50, 54, 60 inch */
    uint8_t RollMedia;
    uint8_t ReservedFlag; /* written 0 */
    uint8_t ProfileName[256];
    uint8_t Reserved290[6];
    NJ4_UcrSettings UcrSettings;
    NJ4_GmaBlock GmaSettings;
    int32_t DitherMethod;
    int32_t Noise;
    double ScreenAngles[8];
    int32_t XResolution;
    int32_t YResolution;
    int32_t InkSet;
    int32_t DotStyle;
    int32_t Passes;
    int32_t PrinterIndex;
    uint8_t OutputFile[256];
    float CustomWidth;  /* mm */
    float CustomLength; /* mm */
} PluginData;

#pragma pack(pop)

/* Entry points, in the order a loader binds them. */
void Query_Printer(PrinterInfo* info);
void Initialize_Plugin(void);
void Plugin_Load_Profile(void);
void Plugin_Free_Profile(void);
void Set_Plugin_Preview(HBITMAP_NJ4 bitmap);
void Finalize_Plugin(void);
void Set_Plugin_Data(const void* data, int32_t size);
int32_t Get_Plugin_Data(void* data);
uint8_t Choose_Plugin_Data(int32_t selector);
uint8_t Set_Plugin_Datatype(int32_t selector, const uint8_t* text);
void Get_Plugin_Datatype(int32_t selector, uint8_t* text);
/* Kind 1: the loaded profile's gamut plot; kind 2: the GMA preview under the
 * record's GmaSettings (0 x 0: its own size). Null otherwise; the caller frees
 * the bitmap with nj4_bitmap_free. A handle, so pointer-sized. */
HBITMAP_NJ4 Get_GMA_Data(int32_t kind, int32_t param, int32_t width, int32_t height);
void Get_GMA_Desc(int32_t ignored, uint8_t* text);
void Get_Plugin_Settings(PluginSettings* settings);
uint8_t Plugin_Rip_BMP(HBITMAP_NJ4 bitmap, int32_t inputType, const int32_t* dpi, uint8_t applyGma,
                       const uint8_t* jobName, const uint8_t* docName);
uint8_t Prepare_PrintJob(int32_t sourceWidth, int32_t sourceHeight, int32_t outWidth, int32_t outHeight,
                         int32_t inputType, const uint8_t* jobName);
void Finalize_PrintJob(void);
void Insert_SpotColor(int32_t red, int32_t green, int32_t blue, int32_t radius, int32_t L, int32_t a, int32_t b);
int32_t Force_InkColor(int32_t a, int32_t b, int32_t c);
/* fileName: a host string (see nj4_host_string below). */
int32_t Plugin_SpoolPrintJob(const char* fileName);
uint8_t Plugin_OpenPrinter(void);
uint8_t Plugin_StartDoc(const uint8_t* docName);
int32_t Plugin_StartPage(int32_t page);
int32_t Plugin_StartCut(void);
void Plugin_EndCut(void);
void Plugin_EndPage(void);
void Plugin_EndDoc(void);
void Plugin_ClosePrinter(void);
uint8_t Plugin_PrintRow(const uint8_t* plane1, const uint8_t* plane2, const uint8_t* plane3, const uint8_t* plane4,
                        int32_t count, int32_t outWidth, int32_t row);
int32_t Plugin_PrintVector(int32_t flags, double first, double second);
int32_t Plugin_Status(void);
int32_t Plugin_CustomEvent(int32_t a, int32_t b);

/* Function pointer types for hosts that bind the names with dlsym. */
typedef void (*Query_Printer_fn)(PrinterInfo*);
typedef void (*Initialize_Plugin_fn)(void);
typedef void (*Plugin_Load_Profile_fn)(void);
typedef void (*Plugin_Free_Profile_fn)(void);
typedef void (*Set_Plugin_Preview_fn)(HBITMAP_NJ4);
typedef void (*Finalize_Plugin_fn)(void);
typedef void (*Set_Plugin_Data_fn)(const void*, int32_t);
typedef int32_t (*Get_Plugin_Data_fn)(void*);
typedef uint8_t (*Choose_Plugin_Data_fn)(int32_t);
typedef uint8_t (*Set_Plugin_Datatype_fn)(int32_t, const uint8_t*);
typedef void (*Get_Plugin_Datatype_fn)(int32_t, uint8_t*);
typedef HBITMAP_NJ4 (*Get_GMA_Data_fn)(int32_t, int32_t, int32_t, int32_t);
typedef void (*Get_GMA_Desc_fn)(int32_t, uint8_t*);
typedef void (*Get_Plugin_Settings_fn)(PluginSettings*);
typedef uint8_t (*Plugin_Rip_BMP_fn)(HBITMAP_NJ4, int32_t, const int32_t*, uint8_t, const uint8_t*, const uint8_t*);
typedef uint8_t (*Prepare_PrintJob_fn)(int32_t, int32_t, int32_t, int32_t, int32_t, const uint8_t*);
typedef void (*Finalize_PrintJob_fn)(void);
typedef void (*Insert_SpotColor_fn)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
typedef int32_t (*Force_InkColor_fn)(int32_t, int32_t, int32_t);
typedef int32_t (*Plugin_SpoolPrintJob_fn)(const char*);
typedef uint8_t (*Plugin_OpenPrinter_fn)(void);
typedef uint8_t (*Plugin_StartDoc_fn)(const uint8_t*);
typedef int32_t (*Plugin_StartPage_fn)(int32_t);
typedef int32_t (*Plugin_StartCut_fn)(void);
typedef void (*Plugin_EndCut_fn)(void);
typedef void (*Plugin_EndPage_fn)(void);
typedef void (*Plugin_EndDoc_fn)(void);
typedef void (*Plugin_ClosePrinter_fn)(void);
typedef uint8_t (*Plugin_PrintRow_fn)(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t, int32_t,
                                      int32_t);
typedef int32_t (*Plugin_PrintVector_fn)(int32_t, double, double);
typedef int32_t (*Plugin_Status_fn)(void);
typedef int32_t (*Plugin_CustomEvent_fn)(int32_t, int32_t);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(PrinterInfo) == NJ4_PRINTER_INFO_SIZE, "PrinterInfo size");
static_assert(offsetof(PrinterInfo, DriverId) == 4 && offsetof(PrinterInfo, Title) == 260);
static_assert(offsetof(PrinterInfo, ShortName) == 516 && offsetof(PrinterInfo, DeviceName) == 532);
static_assert(offsetof(PrinterInfo, Value5) == 548 && offsetof(PrinterInfo, Value215) == 550);
static_assert(offsetof(PrinterInfo, MediaWidth) == 552 && offsetof(PrinterInfo, MediaLength) == 560);
static_assert(offsetof(PrinterInfo, XDpi) == 568 && offsetof(PrinterInfo, YDpi) == 572);
static_assert(offsetof(PrinterInfo, PluginDataSize) == 576);

static_assert(sizeof(PluginSettings) == NJ4_PLUGIN_SETTINGS_SIZE, "PluginSettings size");
static_assert(offsetof(PluginSettings, JobName) == 4 && offsetof(PluginSettings, StartTicks) == 260);
static_assert(offsetof(PluginSettings, PageNumber) == 264 && offsetof(PluginSettings, BytesSent) == 268);
static_assert(offsetof(PluginSettings, RowNumber) == 272 && offsetof(PluginSettings, StageText) == 276);
static_assert(offsetof(PluginSettings, XResolution) == 532 && offsetof(PluginSettings, SheetHeight) == 544);
static_assert(offsetof(PluginSettings, SourceWidth) == 548 && offsetof(PluginSettings, OutHeight) == 560);
static_assert(offsetof(PluginSettings, Reserved) == 564 && offsetof(PluginSettings, FlagOne) == 568);
static_assert(offsetof(PluginSettings, FlagZero) == 569 && offsetof(PluginSettings, InkSet) == 572);
static_assert(offsetof(PluginSettings, SeparationInks) == 576 && offsetof(PluginSettings, InputType) == 580);
static_assert(offsetof(PluginSettings, DotStyle) == 584 && offsetof(PluginSettings, Passes) == 588);
static_assert(offsetof(PluginSettings, BitsPerPixel) == 592 && offsetof(PluginSettings, ErrorDiffusion) == 596);
static_assert(offsetof(PluginSettings, Noise) == 600 && offsetof(PluginSettings, DitherMethod) == 604);
static_assert(offsetof(PluginSettings, ScreenAngles) == 608 && offsetof(PluginSettings, PageCount) == 672);
static_assert(offsetof(PluginSettings, RenderSettings) == 676 && offsetof(PluginSettings, PrinterIndex) == 680);
static_assert(offsetof(PluginSettings, OutputFile) == 684 && offsetof(PluginSettings, Tail) == 940);

static_assert(sizeof(NJ4_UcrSettings) == 40 && sizeof(NJ4_GmaBlock) == NJ4_GMA_SETTINGS_SIZE);
static_assert(sizeof(PluginData) == NJ4_PLUGIN_DATA_SIZE, "PluginData size");
static_assert(offsetof(PluginData, DriverId) == 4 && offsetof(PluginData, Unidirectional) == 25);
static_assert(offsetof(PluginData, RollWidthIndex) == 28 && offsetof(PluginData, RollMedia) == 32);
static_assert(offsetof(PluginData, ReservedFlag) == 33 && offsetof(PluginData, ProfileName) == 34);
static_assert(offsetof(PluginData, UcrSettings) == 296 && offsetof(PluginData, GmaSettings) == 336);
static_assert(offsetof(PluginData, GmaSettings.disabled) == 336 + 1544);
static_assert(offsetof(PluginData, DitherMethod) == 1888 && offsetof(PluginData, Noise) == 1892);
static_assert(offsetof(PluginData, ScreenAngles) == 1896 && offsetof(PluginData, XResolution) == 1960);
static_assert(offsetof(PluginData, YResolution) == 1964 && offsetof(PluginData, InkSet) == 1968);
static_assert(offsetof(PluginData, DotStyle) == 1972 && offsetof(PluginData, Passes) == 1976);
static_assert(offsetof(PluginData, PrinterIndex) == 1980 && offsetof(PluginData, OutputFile) == 1984);
static_assert(offsetof(PluginData, CustomWidth) == 2240 && offsetof(PluginData, CustomLength) == 2244);
#endif

#endif
