/*
 * Converts entries between physical and normalized units and reads single record fields, each time
 * through the virtual getRecord, so the class that supplies the records decides the ranges. An
 * index without a record gets a fixed answer instead of a null dereference.
 */
#include "description/EditController.h"

float EditController::getNormalized(int index) const { return normalize(index, getPhysical(index)); }

float EditController::normalize(int index, float physical) const
{
    const ParameterRecord* r = getRecord(index);
    return r ? toNormalized(*r, physical) : 0.0f;
}

float EditController::denormalize(int index, float normalized) const
{
    // With steps above 0 the result is quantized, so normalizing it again may give a slightly
    // different number.
    const ParameterRecord* r = getRecord(index);
    return r ? toPhysical(*r, normalized) : 0.0f;
}

float EditController::getNormalizedDefault(int index) const
{
    const ParameterRecord* r = getRecord(index);
    return r ? toNormalized(*r, r->defaultValue) : 0.0f;
}

int EditController::getTracks(int index) const
{
    const ParameterRecord* r = getRecord(index);
    return r ? r->nTracks : -1;
}

int EditController::getStyle(int index) const
{
    const ParameterRecord* r = getRecord(index);
    return r ? r->style : -1;
}

float EditController::getSteps(int index) const
{
    const ParameterRecord* r = getRecord(index);
    return r ? r->steps : 0.0f;
}
