#ifndef VN_EXPORT_H
#define VN_EXPORT_H

// Marks a function of an SDK's flat C interface; every other symbol stays hidden.
#define VN_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define VN_EXTERN_C extern "C"
#else
#define VN_EXTERN_C
#endif

#define VN_API VN_EXTERN_C VN_EXPORT

#endif
