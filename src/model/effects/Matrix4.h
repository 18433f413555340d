// 4 x 4 matrices for the camera geometry, stored by columns (m[column][row]); points are column vectors
// multiplied on the right. Pure values; any thread.
#pragma once

#include <array>
#include <optional>

namespace tavix {

template <class T>
struct Matrix4 {
    std::array<std::array<T, 4>, 4> m{};  // m[column][row]

    static constexpr Matrix4 identity() {
        Matrix4 r;
        for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
        return r;
    }

    std::array<T, 4> operator*(const std::array<T, 4>& v) const {
        std::array<T, 4> r{};
        for (int row = 0; row < 4; ++row)
            r[row] = m[0][row] * v[0] + m[1][row] * v[1] + m[2][row] * v[2] + m[3][row] * v[3];
        return r;
    }

    Matrix4 operator*(const Matrix4& b) const {
        Matrix4 r;
        for (int column = 0; column < 4; ++column) r.m[column] = *this * b.m[column];
        return r;
    }

    bool operator==(const Matrix4&) const = default;
};

using Matrix4d = Matrix4<double>;
using Matrix4f = Matrix4<float>;

// The inverse, or nothing when the matrix is singular or not finite.
std::optional<Matrix4d> inverse(const Matrix4d& a);

Matrix4f toFloat(const Matrix4d& a);

}  // namespace tavix
