#pragma once

struct GrimeState
{
};
