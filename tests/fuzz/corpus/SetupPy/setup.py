from setuptools import setup, find_packages

# install_requires=["commented"]
setup(
    name="shop",
    version="0.1",
    packages=find_packages(),
    python_requires=">=3.9",
    install_requires=[
        "requests>=2.31",
        'click ; python_version > "3.8"',
    ],
    extras_require={"dev": ["pytest"], "docs": ["sphinx>=7"]},
)
