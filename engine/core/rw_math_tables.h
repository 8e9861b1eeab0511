// Table-driven square roots (float and 16.16), sine and cosine in degrees,
// and the plain double operations.
#pragma once

#include <cstdint>

// Square root of a non-negative float through the tables; 0 for +0.
float RwTableSqrt(float x);
// Square root of a 16.16 value, as 16.16.
uint32_t RwFixedSqrt(uint32_t a);

float RwSinDegrees(float degrees);
float RwCosDegrees(float degrees);

double RwAbsDouble(double a);
double RwAddDoubles(double a, double b);
double RwSubtractDoubles(double a, double b);
double RwMultiplyDoubles(double a, double b);
double RwDivideDoubles(double a, double b);
// Reads a float with "%f" into a 16.16 value (truncated); fields read.
int RwReadFixedFromText(const char* text, int32_t* out);

// Builds and frees the tables (engine open and close). Until they are
// built, the square roots compute the same table entries directly.
int32_t RwOpenMathTables();
int32_t RwCloseMathTables();
