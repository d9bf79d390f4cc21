/* Declarations of the C library for analysis; the installation reads them with -nocccp. */
#ifndef _MRV_MATH_H
#define _MRV_MATH_H
#define HUGE_VAL 1e300
double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
double log10(double x);
double pow(double x, double y);
double sqrt(double x);
double ceil(double x);
double floor(double x);
double fabs(double x);
double fmod(double x, double y);
#endif
