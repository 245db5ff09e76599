#pragma once
// Least-squares polynomial of a chosen degree (0 to 25) through a stream of points: the power
// sums grow as points are added; a query solves the normal equations by Gaussian elimination
// with partial pivoting. The polynomial-fit windows use it.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/runtime/vb.hpp"

namespace Mod {

// Error 6000 of an invalid degree, with its source.
class RegressionError : public vb::RuntimeError {
  public:
    explicit RegressionError(const std::string& description)
        : vb::RuntimeError(6000, description) {}
    const char* Source() const { return "RegressionObject"; }
};

class RegressionObject {
  public:
    static constexpr std::int32_t MaxDegree = 25;

    RegressionObject();

    // Clears the sums and coefficients; the degree stays.
    void Init();
    // The coefficient of x^|k|; 0 above the degree solved.
    double Coeff(std::int32_t k);
    std::int32_t Degree() const { return degree_; }
    // 0 to 25: clears the object and keeps the new degree; else RegressionError, nothing changed.
    void Degree(std::int32_t degree);
    std::int32_t XYCount() const;
    void XYAdd(double x, double y);
    // The fitted polynomial at x (0 without points).
    double RegVal(double x);
    // The degree the last solution used: the requested one, lowered to one less than the
    // number of points and to one less than the number of distinct x values (fewer x values
    // cannot fix more coefficients); -1 unsolved.
    std::int32_t SolvedDegree() const { return solvedDegree_; }
    bool Solved() const { return solved_; }

  private:
    void BuildNormal(int m);
    bool Gauss(int m);
    void Solve();
    void ensureSolved() {
        if (!solved_) Solve();
    }

    std::int32_t degree_ = 2;
    bool solved_ = false;
    std::int32_t solvedDegree_ = -1;
    std::array<double, 2 * MaxDegree + 1> sumX_{};
    std::array<double, MaxDegree + 1> sumYX_{};
    std::array<std::array<double, MaxDegree + 2>, MaxDegree + 1> matrix_{};
    std::array<double, MaxDegree + 1> coefficients_{};
    // The first distinct x values added, as many as the highest degree can use.
    std::array<double, MaxDegree + 1> distinctX_{};
    std::int32_t distinctCount_ = 0;
};

}  // namespace Mod
